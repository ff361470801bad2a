// The language choice under the user locale that Wine takes from LC_ALL, and the locale
// identifiers of the language tables as Windows names them.
#include "language_fixture.h"
#include "locale_tables.h"

namespace {

using testbed::Narrow;

class LanguageOnWine : public LanguageTest {};

struct UnixLocale {
    const char* name;  // LC_ALL
    LCID lcid;         // the user's default locale Wine makes of it
    int languageIndex;
};

const UnixLocale kUnixLocales[] = {
    {"de_DE.UTF-8", 0x0407, 1}, {"de_AT.UTF-8", 0x0C07, 1}, {"fr_FR.UTF-8", 0x040C, 2},
    {"ja_JP.UTF-8", 0x0411, 3}, {"it_IT.UTF-8", 0x0410, 0}, {"en_GB.UTF-8", 0x0809, 0},
};

const UnixLocale* RunLocale() {
    WCHAR name[64] = {};
    DWORD length = GetEnvironmentVariableW(L"LC_ALL", name, 64);
    if (length == 0 || length >= 64) return nullptr;
    for (const auto& locale : kUnixLocales)
        if (Narrow(name) == locale.name) return &locale;
    return nullptr;
}

TEST_F(LanguageOnWine, TheUserLocaleDecidesWithoutSettings) {
    const UnixLocale* locale = RunLocale();
    if (!locale) GTEST_SKIP() << "LC_ALL names none of the locales this test knows";
    SCOPED_TRACE(locale->name);
    ASSERT_EQ(GetUserDefaultLCID(), locale->lcid);
    EXPECT_EQ(LanguageIndexFromLocale(), locale->languageIndex);

    const char* codes[] = {"en-us", "de", "fr", "ja"};
    const std::string code = codes[locale->languageIndex];
    auto [capacity, text] = QueryAndFill();
    EXPECT_EQ(capacity, static_cast<int>(code.size()) + 1);
    EXPECT_EQ(Narrow(text), code);

    testbed::WriteBytes(CommonFile(), "lang=pt\r\n");
    EXPECT_EQ(GetLanguageIndex(true, Root()), locale->languageIndex);
    EXPECT_EQ(testbed::ReadBytes(UserFile()), "lang=" + code);
    EXPECT_EQ(testbed::ReadBytes(CommonFile()), "lang=pt\r\n");
}

TEST_F(LanguageOnWine, TheTablesLocaleIdentifiersNameTheirLanguageTags) {
    for (const auto& known : kKnownLocales) {
        RunCase(known.tag, [&] {
            WCHAR name[LOCALE_NAME_MAX_LENGTH] = {};
            int length = LCIDToLocaleName(known.lcid, name, LOCALE_NAME_MAX_LENGTH, 0);
            // Wine 8.0 has no locale for 0xE40C, French of North Africa (fr-015).
            if (known.lcid == 0xE40C && length == 0) return;
            EXPECT_EQ(Narrow(name), known.tag);
        });
    }
}

}  // namespace
