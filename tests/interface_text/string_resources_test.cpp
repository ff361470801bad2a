// Texts from the tests' string table, in its stored form, loaded and decoded by the platform's
// own calls: on Windows a real resource of this test program.
#include <climits>

#include "string_cases.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupport/interface_text.h"
#include "testbed.h"

namespace {

class StringResources : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        module_ = testbed::StringModule();
    }

    HMODULE module_ = nullptr;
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
        RunCase(c.what, [&] {
            Loaded loaded = Load(static_cast<int>(c.id), module_, 0);
            EXPECT_EQ(loaded.query, c.query);
            EXPECT_EQ(loaded.fill, c.query);
            EXPECT_EQ(loaded.text, c.decoded);
        });
    }
}

TEST_F(StringResources, ALongStringIsCutAt4159CharactersBeforeItIsDecoded) {
    Loaded cut = Load(9, module_, 0);
    EXPECT_EQ(cut.query, 4161);
    EXPECT_EQ(cut.text, WideString(4158, WCHAR('x')) + WCHAR(0xFFFD));
    EXPECT_EQ(Load(10, module_, 0).text, WideString(4159, WCHAR('y')));
}

// The query's result is one more than the text and its terminator need: a capacity of 4
// still fits "abc".
TEST_F(StringResources, AFillBelowTheNeededCapacityGivesOneAndTheEmptyText) {
    const WCHAR mark = 0xAAAA;
    WideString buffer(8, mark);
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), 4), 5);
    EXPECT_EQ(buffer.substr(0, 5), WideString({'a', 'b', 'c', 0, mark}));
    buffer.assign(8, mark);
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), 3), 1);
    EXPECT_EQ(buffer[0], 0) << "a fill that does not fit leaves the empty text";
    EXPECT_EQ(buffer.substr(3), WideString(5, mark)) << "nothing beyond the capacity";
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), 0), 5) << "capacity 0 is a query";
    buffer.assign(8, mark);
    EXPECT_EQ(LoadResourceText(1, module_, 0, buffer.data(), -1), 1);
    EXPECT_EQ(buffer, WideString(8, mark)) << "a negative capacity writes nothing";
}

TEST_F(StringResources, BaseAndOffsetAddUpAndMissingStringsReadAsEmpty) {
    EXPECT_EQ(Load(1000, module_, 5).text, TEXT("offset"));
    EXPECT_EQ(Load(1010, module_, -5).text, TEXT("offset"));
    EXPECT_EQ(Load(INT_MAX, module_, 2).text, TEXT("abc")) << "0x80000001: string 1";
    // 11 lies in a block that the table holds, 3000 in none.
    for (int id : {11, 3000}) {
        RunCase("string " + std::to_string(id), [&] {
            Loaded missing = Load(id, module_, 0);
            EXPECT_EQ(missing.query, 2);
            EXPECT_EQ(missing.text, TEXT(""));
        });
    }
}

// Windows' conversion without flags maps some characters the code page lacks to a look-alike
// rather than to the default character: U+0100 comes back as 'A'.
TEST_F(StringResources, WindowsMapsSomeLackingCharactersToALookAlike) {
    EXPECT_EQ(Load(static_cast<int>(kBestFitId), module_, 0).text, TEXT("A"));
}

}  // namespace
