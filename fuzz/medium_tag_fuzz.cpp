// ReadMediumTag on arbitrary files: a query, then a fill, with the file possibly replaced
// between the two ("<before>\n#swap#\n<after>").
//
// Input: one control byte c, then the file:
//   c % 4        the fill's capacity: the query's, one less, 64, or -1
//   (c / 4) % 2  the directory given with or without a trailing backslash
// The digits '0'..'7' reach every choice.
//
// Checked: the query is the capacity of the file's first word (at most 9 characters, else
// the empty tag); a fill that has room writes the tag and its terminator and nothing past
// them, one that has not returns the capacity and writes nothing at all; nothing on disk
// changes; every heap block, handle and stream is given back.
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/release_tags.h"
#include "InstallSupport/strings_paths.h"

namespace {

constexpr const char16_t* kDirectory = u"C:\\media";
constexpr const char16_t* kFile = u"C:\\media\\182-1.dvd";
constexpr WCHAR kUnwritten = u'Z';

std::u16string Tag(std::string_view file) { return fuzz::FirstWord(file, 9).value_or(u""); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 1);
    int capacityChoice = input.Control(0) % 4;
    std::u16string directory = kDirectory;
    if ((input.Control(0) / 4) % 2) directory += u"\\";

    sim::Reset();
    FUZZ_CHECK(sim::fs::Write(kFile, input.before), "cannot lay the file");
    if (input.after)
        sim::BeforeCall("_wfopen", 2, [&] { sim::fs::Write(kFile, *input.after); }).MayNotFire();
    fuzz::Tree laid = fuzz::Snapshot();

    std::u16string before = Tag(input.before);
    std::u16string after = Tag(input.after.value_or(input.before));

    int queried = ReadMediumTag(directory.c_str(), nullptr, 0);
    FUZZ_CHECK(queried == static_cast<int>(before.size()) + 1,
               "query " + std::to_string(queried) + " for \"" + fuzz::Printable(before) + "\"");

    const int capacities[] = {queried, queried - 1, 64, -1};
    int capacity = capacities[capacityChoice];
    std::size_t units = capacity > 0 ? static_cast<std::size_t>(capacity) : 1;
    WCHAR* buffer = AllocateString(units);
    std::u16string untouched(units, kUnwritten);
    untouched.copy(buffer, units);

    int filled = ReadMediumTag(directory.c_str(), buffer, capacity);
    std::u16string_view written(buffer, units);
    int needed = static_cast<int>(after.size()) + 1;
    if (capacity >= needed) {
        FUZZ_CHECK(filled == 0, "a fill with room returned " + std::to_string(filled));
        std::u16string expected = after + u'\0' + untouched.substr(after.size() + 1);
        FUZZ_CHECK(written == expected, "filled \"" + fuzz::Printable(written) + "\", expected \"" +
                                            fuzz::Printable(expected) + "\"");
    } else {
        FUZZ_CHECK(filled == needed, "a fill without room returned " + std::to_string(filled) +
                                         ", expected " + std::to_string(needed));
        FUZZ_CHECK(written == untouched,
                   "a fill without room wrote \"" + fuzz::Printable(written) + "\"");
    }

    ReleaseString(buffer);
    std::string changed = fuzz::ChangesOutside(laid, fuzz::Snapshot(), kFile);
    FUZZ_CHECK(changed.empty(), "reading the tag changed " + changed);
    fuzz::CheckBalanced();
    return 0;
}
