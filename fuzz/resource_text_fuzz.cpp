// LoadResourceText on arbitrary stored strings: the query, a fill of exactly the room the text
// needs, and a fill of one unit less.
//
// Input: four control bytes, then the string:
//   [0] % 12     where the string is kept: k % 3 at the identifier asked for, at another of
//                its block (the one asked for then reads empty), or in another block;
//                (k / 3) % 2 the bytes are UTF-8 kept in the stored form (each byte as its
//                Windows-1252 character) or, in pairs, arbitrary UTF-16 units;
//                (k / 6) % 2 the program's own strings or a module's
//   [1] % 8      the base:   0, 100, 1000, 0xFFFF, 0x10000, INT_MAX, INT_MIN, -1
//   [2] % 8      the offset: 0, 1, 15, 16, -1, 0xFFFF, INT_MAX, INT_MIN
//   [3] % 4      the string is the rest of the input 1 to 4 times over (past the 4159
//                characters that count)
// The digits reach every choice but module strings kept as units ('9' and up).
//
// Checked against an independent decoding: the string as loaded (its first 4159 characters,
// up to a zero), turned into Windows-1252 bytes (a look-alike or '?' for a character the
// code page lacks) and decoded from UTF-8. The query is the text's capacity plus 1; an exact fill writes the
// text and returns the same; a fill one unit short returns 1 and leaves the empty text;
// neither writes past its buffer; every heap block is given back.
#include <climits>
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/interface_text.h"
#include "InstallSupport/strings_paths.h"

namespace {

const int kBases[] = {0, 100, 1000, 0xFFFF, 0x10000, INT_MAX, INT_MIN, -1};
const int kOffsets[] = {0, 1, 15, 16, -1, 0xFFFF, INT_MAX, INT_MIN};
constexpr std::size_t kLoaded = 4159;

std::u16string Units(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 4);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest.remove_prefix(input.control.size());  // all of it, separator or not, is the string
    int choice = input.Control(0) % 12;
    int where = choice % 3;
    bool units = (choice / 3) % 2 != 0;
    bool ofModule = (choice / 6) % 2 != 0;
    int base = kBases[input.Control(1) % 8];
    int offset = kOffsets[input.Control(2) % 8];
    int copies = 1 + input.Control(3) % 4;

    std::u16string once = units ? Units(rest) : fuzz::StoredForm(rest);
    std::u16string stored;
    for (int i = 0; i < copies; ++i) stored += once;

    sim::Reset();
    HMODULE module = ofModule ? sim::resources::Module(u"strings.dll") : nullptr;
    auto id =
        static_cast<WORD>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(offset));
    const WORD kept[] = {id, static_cast<WORD>(id ^ 1), static_cast<WORD>(id ^ 16)};
    sim::resources::SetString(module, kept[where], stored);

    std::u16string loaded = where == 0 ? stored.substr(0, kLoaded) : u"";
    loaded = loaded.substr(0, loaded.find(u'\0'));
    std::u16string text = fuzz::ExpectedUtf16(fuzz::Windows1252(loaded));
    int needed = static_cast<int>(text.size()) + 1;

    int queried = LoadResourceText(base, module, offset, nullptr, 0);
    FUZZ_CHECK(queried == needed + 1,
               "query " + std::to_string(queried) + " for \"" + fuzz::Printable(text) + "\"");

    // Buffers start full of text, so that one left untouched shows.
    auto garbage = [](WCHAR* buffer, int capacity) {
        std::u16string(static_cast<std::size_t>(capacity), u'Z').copy(buffer, capacity);
    };
    WCHAR* exact = AllocateString(static_cast<std::size_t>(needed));
    garbage(exact, needed);
    int filled = LoadResourceText(base, module, offset, exact, needed);
    FUZZ_CHECK(filled == needed + 1 && std::u16string_view(exact) == text,
               "exact fill " + std::to_string(filled) + " \"" + fuzz::Printable(exact) +
                   "\", expected \"" + fuzz::Printable(text) + "\"");
    ReleaseString(exact);

    // (The empty text needs one unit; no buffer is one unit short of that.)
    if (int shortCapacity = needed - 1; shortCapacity > 0) {
        WCHAR* tooSmall = AllocateString(static_cast<std::size_t>(shortCapacity));
        garbage(tooSmall, shortCapacity);
        int refused = LoadResourceText(base, module, offset, tooSmall, shortCapacity);
        FUZZ_CHECK(refused == 1 && tooSmall[0] == 0, "a fill one short returned " +
                                                         std::to_string(refused) + " \"" +
                                                         fuzz::Printable(tooSmall) + "\"");
        ReleaseString(tooSmall);
    }

    fuzz::CheckBalanced();
    return 0;
}
