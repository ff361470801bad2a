// The three relinfo.xml lookups on arbitrary file bytes: a query, then a fill of a buffer of
// the capacity the query returned, with the file possibly replaced between the two calls.
//
// Input: one control byte, then the file's contents ("<before>\n#swap#\n<after>" replaces the
// file just before the fill opens it). Control byte c:
//   c % 3        the lookup: 0 GetStartMenuFolderName, 1 GetShortcutRevision,
//                2 GetLocalShortcutRevision
//   (c / 3) % 4  how many bytes one ReadFile delivers: all, 1, 7 or 4096
// The digits '0'..'9' reach every lookup and every read size.
//
// Checked: both results are the capacity of the value then in the file; the fill writes
// inside its buffer (AddressSanitizer watches the heap block, which holds exactly the
// queried capacity) and terminates within it; the text is the value's UTF-8 decoded, cut to
// the buffer's room when the file grew; nothing but the file changes on disk; every heap
// block and handle is given back.
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/strings_paths.h"

namespace {

constexpr const char16_t* kProgram = u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\program.exe";

struct Lookup {
    int (*call)(WCHAR**);
    const char16_t* file;
    std::string_view attribute;
};

const Lookup kLookups[] = {
    {GetStartMenuFolderName, u"C:\\Talvo Suite\\root\\commonfiles\\globalsettings\\relinfo.xml",
     "startMenuFolderName"},
    {GetShortcutRevision, u"C:\\Talvo Suite\\root\\commonfiles\\globalsettings\\relinfo.xml",
     "startMenuShortcutAppendRevision"},
    {GetLocalShortcutRevision, u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\relinfo.xml",
     "startMenuShortcutAppendRevision"},
};

constexpr std::size_t kReadChunks[] = {0, 1, 7, 4096};

int Capacity(const std::optional<std::string_view>& value) {
    return value ? static_cast<int>(value->size()) + 1 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 1);
    const Lookup& lookup = kLookups[input.Control(0) % 3];
    std::string_view after = input.after.value_or(input.before);

    sim::Reset();
    sim::SetModulePath(kProgram);
    FUZZ_CHECK(sim::fs::Write(lookup.file, input.before), "cannot lay the file");
    sim::fs::SetReadChunk(kReadChunks[(input.Control(0) / 3) % 4]);
    if (input.after)
        sim::BeforeCall("CreateFileW", 2, [&] {
            sim::fs::Write(lookup.file, *input.after);
        }).MayNotFire();

    fuzz::Tree laid = fuzz::Snapshot();
    auto valueBefore = fuzz::AttributeValue(input.before, lookup.attribute);
    auto valueAfter = fuzz::AttributeValue(after, lookup.attribute);

    int queried = lookup.call(nullptr);
    FUZZ_CHECK(queried == Capacity(valueBefore), "query " + std::to_string(queried) +
                                                     ", expected " +
                                                     std::to_string(Capacity(valueBefore)));

    WCHAR* buffer = AllocateString(static_cast<std::size_t>(queried));
    int filled = lookup.call(&buffer);
    FUZZ_CHECK(filled == Capacity(valueAfter), "fill " + std::to_string(filled) + ", expected " +
                                                   std::to_string(Capacity(valueAfter)));

    std::u16string_view text(buffer, static_cast<std::size_t>(queried));
    std::size_t end = text.find(u'\0');
    FUZZ_CHECK(end != std::u16string_view::npos, "the fill left no terminator in its buffer");
    text = text.substr(0, end);

    // n UTF-8 bytes never make more than n UTF-16 units: a buffer of capacity n + 1 holds the
    // whole value, and a value that grew since the query is cut to the buffer's room.
    std::string_view bytes = valueAfter.value_or(std::string_view());
    bytes = bytes.substr(0, static_cast<std::size_t>(queried) - 1);
    std::u16string expected = fuzz::ExpectedUtf16(bytes);
    FUZZ_CHECK(text == expected, "text \"" + fuzz::Printable(text) + "\", expected \"" +
                                     fuzz::Printable(expected) + "\"");

    ReleaseString(buffer);
    FUZZ_CHECK(sim::Calls("CreateFileW") == 2, "the file was not opened once per call");
    std::string changed = fuzz::ChangesOutside(laid, fuzz::Snapshot(), lookup.file);
    FUZZ_CHECK(changed.empty(), "a lookup changed " + changed);
    fuzz::CheckBalanced();
    return 0;
}
