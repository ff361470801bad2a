#include "InstallSupport/language.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/release_tags.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupportPrivate/text_files.h"

namespace {

constexpr int kWordCapacity = 50;  // a first word of at most 49 characters

const WCHAR* const kCodes[] = {TEXT("en-us"), TEXT("de"), TEXT("fr"), TEXT("ja")};
constexpr int kLanguages = 4;

// Locale identifiers by language, in the order they are looked up; each as its language tag.
const LCID kEnglishLocales[] = {
    0x0409,  // en-US
    0x0809,  // en-GB
    0x0C09,  // en-AU
    0x2809,  // en-BZ
    0x1009,  // en-CA
    0x2409,  // en-029
    0x3C09,  // en-HK
    0x4009,  // en-IN
    0x3809,  // en-ID
    0x1809,  // en-IE
    0x2009,  // en-JM
    0x4409,  // en-MY
    0x1409,  // en-NZ
    0x3409,  // en-PH
    0x4809,  // en-SG
    0x1C09,  // en-ZA
    0x2C09,  // en-TT
    0x3009,  // en-ZW
};
const LCID kGermanLocales[] = {
    0x0407,  // de-DE
    0x0C07,  // de-AT
    0x1407,  // de-LI
    0x1007,  // de-LU
    0x0807,  // de-CH
};
const LCID kFrenchLocales[] = {
    0x040C,  // fr-FR
    0x080C,  // fr-BE
    0x2C0C,  // fr-CM
    0x0C0C,  // fr-CA
    0x240C,  // fr-CD
    0x300C,  // fr-CI
    0x3C0C,  // fr-HT
    0x140C,  // fr-LU
    0x340C,  // fr-ML
    0x180C,  // fr-MC
    0x380C,  // fr-MA
    0xE40C,  // fr-015
    0x200C,  // fr-RE
    0x280C,  // fr-SN
    0x100C,  // fr-CH
    0x1C0C,  // fr-029
};
const LCID kJapaneseLocales[] = {
    0x0411,  // ja-JP
};

template <std::size_t N>
bool Holds(const LCID (&table)[N], LCID locale) {
    for (LCID entry : table)
        if (entry == locale) return true;
    return false;
}

const WCHAR* CodeOf(int index) {
    return index >= 0 && index < kLanguages ? kCodes[index] : nullptr;
}

// A text of ours for the caller's buffer, under the size-query convention.
int Deliver(const WCHAR* text, WCHAR** buffer, int capacity) {
    if (!buffer) return static_cast<int>(TextLength(text)) + 1;
    return DeliverText(text, *buffer, capacity);
}

// The value of APPDATA, or null when it is not set or empty: the user's settings then have
// no place (an empty value would put them below the drive's root). A value gone or grown
// since the query gives none either.
OwnedString ReadAppData() {
    return TakeText(FillByLength([](WCHAR* buffer, DWORD capacity) {
                        return GetEnvironmentVariableW(TEXT("APPDATA"), buffer, capacity);
                    }),
                    {0, 1});
}

OwnedString UserFilePath(const OwnedString& appData, const OwnedString& releaseFolder) {
    return JoinTexts(
        {appData, TEXT("\\Talvo\\"), releaseFolder, TEXT("\\"), TEXT("languagesettings.txt")});
}

}  // namespace

int LanguageIndexFromLocale() {
    LCID locale = GetUserDefaultLCID();
    if (!IsValidLocale(locale, LCID_INSTALLED)) return 0;
    if (Holds(kEnglishLocales, locale)) return 0;
    if (Holds(kGermanLocales, locale)) return 1;
    if (Holds(kFrenchLocales, locale)) return 2;
    if (Holds(kJapaneseLocales, locale)) return 3;
    return 0;
}

int GetLanguageCode(int index, WCHAR* buffer, int capacity) {
    if (capacity >= 2) buffer[0] = 0;
    const WCHAR* code = CodeOf(index);
    if (!code) return 0;
    int needed = static_cast<int>(TextLength(code)) + 1;
    if (capacity >= needed) CopyText(buffer, code);
    return needed;
}

int ReadSettingsValue(const WCHAR* path, WCHAR** buffer, int capacity) {
    if (buffer) (*buffer)[0] = 0;
    WCHAR word[kWordCapacity];
    if (!ReadFirstWord(path, word, kWordCapacity)) return 0;
    // The key before the first "=" is not examined. A word without one is outside the format
    // and has no value, rather than passing as a code of its own.
    const WCHAR* equals = WideTraits::find(word, TextLength(word), '=');
    if (!equals) return 0;
    const WCHAR* value = equals + 1;
    int needed = static_cast<int>(TextLength(value)) + 1;
    if (buffer && capacity >= needed) CopyText(*buffer, value);
    return needed;
}

void StoreLanguageSetting(int index, bool store) {
    // The code as GetLanguageCode gives it, taken from the table it reads.
    const WCHAR* code = CodeOf(index);
    if (!store || !code) return;  // no code for the index: nothing to store

    OwnedString line(JoinTexts({TEXT("lang="), code}));
    OwnedString appData(ReadAppData());
    if (!appData) return;
    OwnedString releaseFolder(TakeText(GetReleaseFolderName));
    OwnedString path(UserFilePath(appData, releaseFolder));

    // Folder by folder; one that cannot be made lets the open below fail.
    OwnedString talvo(JoinTexts({appData, TEXT("\\Talvo")}));
    OwnedString release(JoinTexts({talvo, TEXT("\\"), releaseFolder}));
    EnsureDirectory(appData.get());
    EnsureDirectory(talvo.get());
    EnsureDirectory(release.get());

    // Text mode: the wide line goes out as 8-bit characters, with no line end.
    OwnedStream file(_wfopen(path.get(), TEXT("w")));
    if (!file.get()) return;
    fwprintf(file.get(), TEXT("%ls"), line.get());
}

int LanguageIndexFromCode(const WCHAR* code, bool store) {
    WideView text(code ? code : TEXT(""));
    for (int index = 0; index < kLanguages; ++index)
        if (text == kCodes[index]) return index;
    int index = LanguageIndexFromLocale();
    StoreLanguageSetting(index, store);
    return index;
}

int GetLanguageSetting(const WCHAR* root, WCHAR** buffer, int capacity) {
    if (buffer && capacity >= 2) (*buffer)[0] = 0;

    OwnedString appData(ReadAppData());
    OwnedString userFile;
    if (appData) userFile = UserFilePath(appData, TakeText(GetReleaseFolderName));
    OwnedString commonFile(
        JoinTexts({root, TEXT("\\commonfiles\\Language"), TEXT("\\languagesettings.txt")}));

    const WCHAR* deciding = nullptr;
    if (userFile.get() && FileExists(userFile.get())) deciding = userFile.get();
    else if (FileExists(commonFile.get())) deciding = commonFile.get();

    if (deciding) {
        int needed = ReadSettingsValue(deciding, nullptr, 0);
        OwnedString value(AllocateString(static_cast<std::size_t>(needed > 1 ? needed : 1)));
        // The value is passed on unchecked. Should the file have changed since the query, a
        // value that no longer fits is not copied, and the empty text goes on instead.
        ReadSettingsValue(deciding, value.addressof(), needed);
        if (buffer && capacity >= needed) {
            CopyText(*buffer, value.get());
            return 0;
        }
        return needed;
    }

    // The locale gives 0 to 3 only; the bound keeps the table read inside should it not.
    int index = LanguageIndexFromLocale();
    return Deliver(index >= 1 && index <= 3 ? kCodes[index] : kCodes[0], buffer, capacity);
}

// One query and one fill, not settled: a setting that changed in between gives the empty
// code, and so the locale's language, as callers of the operation have always had it.
int GetLanguageIndex(bool store, const WCHAR* root) {
    const OwnedString code(TakeText(
        [root](WCHAR* buffer, int capacity) {
            return buffer ? GetLanguageSetting(root, &buffer, capacity)
                          : GetLanguageSetting(root, nullptr, 0);
        },
        {0, 1}));
    return LanguageIndexFromCode(code ? code.get() : TEXT(""), store);
}
