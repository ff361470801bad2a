// The language settings reader on arbitrary files: a query, then a fill of a buffer of the
// capacity the query returned, with the file possibly replaced ("<before>\n#swap#\n<after>")
// just before one of its openings.
//
// Input: three control bytes, then the settings file:
//   [0] % 4  0 ReadSettingsValue on the installation's file
//            1 GetLanguageSetting, the user's file deciding (the installation's says "fr")
//            2 GetLanguageSetting without APPDATA, the installation's file deciding
//            3 GetLanguageIndex with store set, the user's file deciding
//   [1] % 4  the file is replaced before its opening number 0 (never), 2, 3 or 4; each
//            ReadSettingsValue opens it once, and each GetLanguageSetting reads it twice
//   [2] % 4  the user's locale: en-US, de-DE, fr-FR, ja-JP
// The digits '0'..'3' reach every choice.
//
// Checked against the documented rules: the value is the text after the first "=" of the
// first word, when that word has at most 49 characters; what each call returns and fills,
// including when the file changed between or within the calls; the index and what is stored
// for a setting that is none of the codes; nothing on disk changes but the user's file, and
// that only when a setting is stored; every heap block, handle and stream is given back.
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/language.h"
#include "InstallSupport/strings_paths.h"

namespace {

constexpr const char16_t* kRoot = u"C:\\Talvo Suite\\root";
constexpr const char16_t* kInstallationFile =
    u"C:\\Talvo Suite\\root\\commonfiles\\Language\\languagesettings.txt";
constexpr const char16_t* kAppData = u"C:\\Users\\u\\AppData\\Roaming";
constexpr const char16_t* kUserFile =
    u"C:\\Users\\u\\AppData\\Roaming\\Talvo\\v182\\languagesettings.txt";

const char16_t* const kCodes[] = {u"en-us", u"de", u"fr", u"ja"};
const LCID kLocales[] = {0x0409, 0x0407, 0x040C, 0x0411};

// The settings value of a file's contents, if it has one.
std::optional<std::u16string> Value(std::string_view file) {
    auto word = fuzz::FirstWord(file, 49);
    if (!word) return std::nullopt;
    std::size_t equals = word->find(u'=');
    if (equals == std::u16string::npos) return std::nullopt;
    return word->substr(equals + 1);
}

int Capacity(const std::optional<std::u16string>& value) {
    return value ? static_cast<int>(value->size()) + 1 : 0;
}

struct Files {
    const fuzz::Input& input;
    int swapAt;
    // The contents the nth opening reads.
    std::string_view At(int opening) const {
        return input.after && swapAt != 0 && opening >= swapAt ? *input.after : input.before;
    }
};

// ReadSettingsValue with a buffer of capacity, the file as `file`: (result, text).
std::pair<int, std::u16string> Filled(std::string_view file, int capacity) {
    auto value = Value(file);
    int needed = Capacity(value);
    bool copied = value && capacity >= needed;
    return {needed, copied ? *value : u""};
}

// GetLanguageSetting's query and fill, its four openings of the deciding file.
std::pair<int, std::u16string> ExpectedSetting(const Files& files, int* queried) {
    *queried = Capacity(Value(files.At(1)));
    int needed = Capacity(Value(files.At(3)));
    std::u16string value = Filled(files.At(4), needed).second;
    if (*queried >= needed) return {0, value};
    return {needed, u""};
}

void Check(const std::string& what, int result, int expected, std::u16string_view text,
           std::u16string_view expectedText) {
    FUZZ_CHECK(result == expected && text == expectedText,
               what + ": " + std::to_string(result) + " \"" + fuzz::Printable(text) +
                   "\", expected " + std::to_string(expected) + " \"" +
                   fuzz::Printable(expectedText) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 3);
    int operation = input.Control(0) % 4;
    const int swapOpenings[] = {0, 2, 3, 4};
    Files files{input, swapOpenings[input.Control(1) % 4]};
    int locale = input.Control(2) % 4;

    bool userDecides = operation == 1 || operation == 3;
    const char16_t* file = userDecides ? kUserFile : kInstallationFile;
    sim::Reset();
    sim::locale::SetUserDefault(kLocales[locale]);
    if (operation != 2) sim::env::Set(u"APPDATA", kAppData);
    if (userDecides) FUZZ_CHECK(sim::fs::Write(kInstallationFile, "lang=fr"), "cannot lay");
    FUZZ_CHECK(sim::fs::Write(file, input.before), "cannot lay the settings file");
    bool swapped = false;
    if (input.after && files.swapAt != 0)
        sim::BeforeCall("_wfopen", files.swapAt, [&] {
            sim::fs::Write(file, *input.after);
            swapped = true;
        }).MayNotFire();
    fuzz::Tree laid = fuzz::Snapshot();
    bool stored = false;

    if (operation == 0) {
        int queried = ReadSettingsValue(kInstallationFile, nullptr, 0);
        FUZZ_CHECK(queried == Capacity(Value(files.At(1))), "query " + std::to_string(queried));
        WCHAR* buffer = AllocateString(static_cast<std::size_t>(queried > 1 ? queried : 1));
        int filled = ReadSettingsValue(kInstallationFile, &buffer, queried);
        auto [expected, text] = Filled(files.At(2), queried);
        Check("ReadSettingsValue", filled, expected, buffer, text);
        ReleaseString(buffer);
    } else if (operation == 1 || operation == 2) {
        int expectedQuery = 0;
        auto [expected, text] = ExpectedSetting(files, &expectedQuery);
        int queried = GetLanguageSetting(kRoot, nullptr, 0);
        FUZZ_CHECK(queried == expectedQuery, "query " + std::to_string(queried) + ", expected " +
                                                 std::to_string(expectedQuery));
        WCHAR* buffer = AllocateString(static_cast<std::size_t>(queried > 1 ? queried : 1));
        int filled = GetLanguageSetting(kRoot, &buffer, queried);
        Check("GetLanguageSetting", filled, expected, buffer, text);
        ReleaseString(buffer);
    } else {
        int queried = 0;
        std::u16string code = ExpectedSetting(files, &queried).second;
        int expected = locale;
        for (int index = 0; index < 4; ++index)
            if (code == kCodes[index]) expected = index;
        stored = code != kCodes[expected];
        int index = GetLanguageIndex(true, kRoot);
        FUZZ_CHECK(index == expected, "index " + std::to_string(index) + " for \"" +
                                          fuzz::Printable(code) + "\", expected " +
                                          std::to_string(expected));
        if (stored) {
            std::string line = "lang=" + sim::Utf8(kCodes[locale]);
            FUZZ_CHECK(sim::fs::Read(kUserFile) == line, "the locale's code was not stored");
        }
    }

    fuzz::Tree now = fuzz::Snapshot();
    std::string changed = fuzz::ChangesOutside(laid, now, file);
    FUZZ_CHECK(changed.empty(), "the settings reader changed " + changed);
    if (!stored) {
        std::string last(swapped ? *input.after : input.before);
        FUZZ_CHECK(now[file] == last, "the settings file changed without a setting stored");
    }
    fuzz::CheckBalanced();
    return 0;
}
