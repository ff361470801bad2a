// UTF-8 decoding by the platform, which the release information lookups rely on. The same
// table runs against the simulation and against Windows, so that the two cannot drift apart.
#include "testbed.h"

namespace {

// Calls MultiByteToWideChar itself, with no function of the library in between. Decode turns bytes
// into UTF-16 units by a size query and a conversion, and the table compares those units; a
// separate test covers a buffer that is too small.
class TextConversion : public PlatformTest {};

struct DecodeCase {
    const char* description;
    std::string bytes;
    std::vector<unsigned> units;
};

// The explicit length keeps a terminator out of the count: abc needs 3 units, and the fourth
// element stays 0x5A5A as a guard. The conversion is told needed, not the buffer's size, so
// touching the guard is an overrun.
std::vector<unsigned> Decode(const std::string& bytes) {
    int needed =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::vector<WCHAR> buffer(static_cast<std::size_t>(needed) + 1, WCHAR(0x5A5A));
    int written = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      buffer.data(), needed);
    EXPECT_EQ(written, needed);
    EXPECT_EQ(buffer[static_cast<std::size_t>(needed)], WCHAR(0x5A5A)) << "wrote past the count";
    return std::vector<unsigned>(buffer.begin(), buffer.begin() + written);
}

TEST_F(TextConversion, Utf8DecodesAsWindowsDoesInvalidSequencesIncluded) {
    // With flags of 0 bad input is replaced, not refused, and the number of U+FFFD units matters:
    // the encoded surrogate's three bytes give two. The literal after 0xFF is split because b
    // would otherwise extend the hex escape.
    const DecodeCase cases[] = {
        {"ASCII", "abc", {'a', 'b', 'c'}},
        {"two and three bytes", "\xc3\xbc\xe6\x97\xa5", {0xFC, 0x65E5}},
        {"four bytes make a surrogate pair", "\xf0\x9f\x98\x80", {0xD83D, 0xDE00}},
        {"an invalid byte",
         "a\xff"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"a lone continuation byte", "\x80", {0xFFFD}},
        {"a sequence cut short at the end", "a\xe6\x97", {'a', 0xFFFD}},
        {"a sequence cut short by ASCII", "\xe6\x97z", {0xFFFD, 'z'}},
        {"an overlong form", "\xc0\xaf", {0xFFFD, 0xFFFD}},
        {"an encoded surrogate", "\xed\xa0\x80", {0xFFFD, 0xFFFD}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"an overlong three-byte form", "\xe0\x80\xaf", {0xFFFD, 0xFFFD}},
        {"a lead that allows no continuation", "\xf5\x80", {0xFFFD, 0xFFFD}},
        {"a zero byte is a character", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] { EXPECT_EQ(Decode(c.bytes), c.units); });
    }
}

TEST_F(TextConversion, ABufferTooSmallGetsNothingAndAnError) {
    WCHAR buffer[2] = {WCHAR(0x5A5A), WCHAR(0x5A5A)};
    // Cleared so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, buffer, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
