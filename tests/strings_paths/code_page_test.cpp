// The code page conversions that string resources go through, on the machine at hand:
// Windows-1252 as Windows maps it, and what a too small buffer receives.
#include <string>

#include "testbed.h"

namespace {

class CodePages : public PlatformTest {};

// The characters of the bytes 0x80 to 0x9F; the five bytes the code page leaves undefined
// stand for the controls of the same value.
const char16_t kRow80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

WCHAR CharacterOf(int byte) {
    return static_cast<WCHAR>(byte >= 0x80 && byte < 0xA0 ? kRow80[byte - 0x80] : byte);
}

TEST_F(CodePages, EveryByteOfWindows1252ComesBackFromItsCharacter) {
    WideString all;
    for (int byte = 1; byte < 256; ++byte) all.push_back(CharacterOf(byte));
    int count = WideCharToMultiByte(1252, 0, all.c_str(), -1, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(count, 256) << "255 characters and the terminator";
    std::string bytes(256, '\x55');
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(1252, 0, all.c_str(), -1, bytes.data(), count, nullptr,
                                  &usedDefault),
              256);
    EXPECT_FALSE(usedDefault);
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(static_cast<unsigned char>(bytes[byte - 1]), byte) << std::hex << byte;
    EXPECT_EQ(bytes[255], 0);
}

TEST_F(CodePages, ACharacterTheCodePageLacksBecomesTheDefaultCharacter) {
    // Characters without a look-alike in the code page (Windows maps some others, such as
    // U+0100, to a similar letter).
    const WCHAR lacking[] = {0x0080, 0x4E00, 0xFFFD, 0};
    char bytes[8] = {};
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, lacking, -1, bytes, sizeof bytes, nullptr, &usedDefault),
              4);
    EXPECT_EQ(std::string(bytes), "???");
    EXPECT_TRUE(usedDefault);
}

// Without WC_NO_BEST_FIT_CHARS some characters the code page lacks become a look-alike, and
// the default character is not used; with it they become the default character.
TEST_F(CodePages, ALookAlikeStandsInForSomeCharactersUnlessRefused) {
    const WCHAR lacking[] = {0x0100, 0x0101, 0x2212, 0xFF21, 0x3000, 0};
    struct Case {
        DWORD flags;
        const char* bytes;
        BOOL usedDefault;
    };
    for (const auto& c : {Case{0, "Aa-A ", FALSE}, Case{WC_NO_BEST_FIT_CHARS, "?????", TRUE}}) {
        RunCase(testing::Message() << "flags " << c.flags, [&] {
            char bytes[8] = {};
            BOOL usedDefault = !c.usedDefault;
            EXPECT_EQ(WideCharToMultiByte(1252, c.flags, lacking, -1, bytes, sizeof bytes, nullptr,
                                          &usedDefault),
                      6);
            EXPECT_EQ(std::string(bytes), c.bytes);
            EXPECT_EQ(usedDefault, c.usedDefault);
        });
    }
}

// Of the Basic Multilingual Plane's characters (surrogates aside), the code page's 256 and
// 441 look-alikes convert without the default character, as Wine 8 counts them.
TEST_F(CodePages, EveryCharacterWithAByteOrALookAlikeIsCounted) {
    int converted = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const auto character = static_cast<WCHAR>(unit);
        char byte = 0;
        BOOL usedDefault = TRUE;
        ASSERT_EQ(WideCharToMultiByte(1252, 0, &character, 1, &byte, 1, nullptr, &usedDefault), 1)
            << unit;
        if (!usedDefault) ++converted;
    }
    EXPECT_EQ(converted, 256 + 441);
}

TEST_F(CodePages, ATooSmallBufferReceivesWhatFitsAndTheCallFails) {
    char bytes[4] = {'\x55', '\x55', '\x55', '\x55'};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, TEXT("abcdef"), -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(bytes, 4), "abc\x55");

    WCHAR wide[4] = {0x5555, 0x5555, 0x5555, 0x5555};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideString(wide, 4), WideString(TEXT("abc")) + WCHAR(0x5555));
}

}  // namespace
