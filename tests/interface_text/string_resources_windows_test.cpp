// Texts from the real string table of this test program, in its stored form, loaded and
// decoded by Windows' own calls.
#include <climits>

#include "string_cases.h"
#include "support/internal/holders.h"
#include "support/interface_text.h"
#include "testbed.h"

namespace {

class StringResources : public PlatformTest {
protected:
    HMODULE module_ = GetModuleHandleW(nullptr);
};

struct Loaded {
    int query;
    int fill;
    WideString text;
};

Loaded Load(int base, HMODULE module, int offset) {
    Loaded loaded{LoadResourceText(base, module, offset, nullptr, 0), 0, {}};
    WideString buffer(static_cast<std::size_t>(loaded.query) + 8, WCHAR(0xAAAA));
    loaded.fill = LoadResourceText(base, module, offset, buffer.data(), loaded.query);
    loaded.text = buffer.c_str();
    return loaded;
}

TEST_F(StringResources, EveryStoredStringDecodesToItsText) {
    for (const auto& c : kStringCases) {
        SCOPED_TRACE(c.what);
        Loaded loaded = Load(static_cast<int>(c.id), module_, 0);
        EXPECT_EQ(loaded.query, c.query);
        EXPECT_EQ(loaded.fill, c.query);
        EXPECT_EQ(loaded.text, c.decoded);
    }
}

TEST_F(StringResources, ALongStringIsCutAt4159CharactersBeforeItIsDecoded) {
    Loaded cut = Load(9, module_, 0);
    EXPECT_EQ(cut.query, 4161);
    EXPECT_EQ(cut.text, WideString(4158, WCHAR('x')) + WCHAR(0xFFFD));
    EXPECT_EQ(Load(10, module_, 0).text, WideString(4159, WCHAR('y')));
}

TEST_F(StringResources, AFillBelowTheNeededCapacityGivesOneAndTheEmptyText) {
    WideString buffer(8, WCHAR(0xAAAA));
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), 4), 5);
    EXPECT_EQ(WideString(buffer.c_str()), TEXT("abc"));
    buffer.assign(8, WCHAR(0xAAAA));
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), 3), 1);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringResources, BaseAndOffsetAddUpAndMissingStringsReadAsEmpty) {
    EXPECT_EQ(Load(1000, module_, 5).text, TEXT("offset"));
    EXPECT_EQ(Load(1010, module_, -5).text, TEXT("offset"));
    EXPECT_EQ(Load(INT_MAX, module_, 2).text, TEXT("abc")) << "0x80000001: string 1";
    // 11 lies in a block that the table holds, 3000 in none.
    for (int id : {11, 3000}) {
        Loaded missing = Load(id, module_, 0);
        EXPECT_EQ(missing.query, 2) << id;
        EXPECT_EQ(missing.text, TEXT("")) << id;
    }
}

// Windows' conversion without flags maps some characters the code page lacks to a look-alike
// rather than to the default character: U+0100 comes back as 'A'.
TEST_F(StringResources, WindowsMapsSomeLackingCharactersToALookAlike) {
    EXPECT_EQ(Load(static_cast<int>(kBestFitId), module_, 0).text, TEXT("A"));
}

}  // namespace
