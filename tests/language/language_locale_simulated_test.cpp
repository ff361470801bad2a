// The language choice with the user's locale and the machine's failures in the test's hand.
#include "language_fixture.h"
#include "locale_tables.h"
#include "simulated/locale.h"
#include "simulated/machine.h"
#include "simulated/streams.h"

namespace {

// The indices spelled out in these tests are 0 for English, 1 for German, 2 for French and 3 for
// Japanese. GetLanguageSetting and the first half of QueryAndFill's pair give a size in characters
// instead, so a 3 there is a two-letter code and its terminator, not Japanese.
class LanguageLocale : public LanguageTest {};

TEST_F(LanguageLocale, EveryListedLocaleGivesItsLanguage) {
    for (const auto& known : kKnownLocales) {
        RunCase(known.tag, [&] {
            sim::locale::SetUserDefault(known.lcid);
            EXPECT_EQ(LanguageIndexFromLocale(), known.languageIndex);
        });
    }
}

TEST_F(LanguageLocale, AnyOtherLocaleGivesEnglish) {
    struct Case {
        // Labels the case in the test's output. The identifier is matched as a whole: 0x0407 gives
        // German, but 0x10407, the same language with a sort order in its upper bits, does not.
        const char* description;
        LCID lcid;
        // Tells a listed but absent locale from an unlisted one: 0x0411 gives 3 when it is
        // installed and 0 when it is not.
        bool installed;
    };
    const Case cases[] = {
        {"Italian", 0x0410, true},
        {"German with the phone book sort order", 0x10407, true},
        {"Japanese with the radical-stroke sort order", 0x40411, true},
        {"German of Austria, not installed", 0x0C07, false},
        {"Japanese, not installed", 0x0411, false},
        {"neutral German", 0x0007, true},
        {"French of a region not listed", 0x440C, true},
        {"no locale", 0, true},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            sim::locale::SetUserDefault(c.lcid);
            sim::locale::SetInstalled(c.lcid, c.installed);
            EXPECT_EQ(LanguageIndexFromLocale(), 0);
        });
    }
    RunCase("a failing check counts as not installed", [] {
        // Japanese would give 3 if the check succeeded, so the 0 can come only from the failed
        // call.
        sim::locale::SetUserDefault(0x0411);
        sim::FailCall("IsValidLocale");
        EXPECT_EQ(LanguageIndexFromLocale(), 0);
    });
}

TEST_F(LanguageLocale, TheLocalesCodeIsStoredAndThenTheUserFileDecides) {
    sim::locale::SetUserDefault(0x0411);
    sim::fs::Write(CommonFile(), "lang=zz");
    // True asks for the code to be stored. Only the user's file receives it; the installation's
    // file keeps its own value, as the two reads below show.
    EXPECT_EQ(GetLanguageIndex(true, Root()), 3);
    EXPECT_EQ(sim::fs::Read(UserFile()), "lang=ja");
    EXPECT_EQ(sim::fs::Read(CommonFile()), "lang=zz");

    sim::locale::SetUserDefault(0x040C);
    EXPECT_EQ(GetLanguageIndex(true, Root()), 3);  // the user file's, not the locale's
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, std::u16string(u"ja")));
    // With both files gone, nothing stored is left to decide, so each later query follows whatever
    // locale is set at that moment.
    sim::fs::Remove(UserFile());
    sim::fs::Remove(CommonFile());
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, std::u16string(u"fr")));
    // British English is delivered as the code en-us: five characters and the terminator make 6.
    sim::locale::SetUserDefault(0x0809);
    EXPECT_EQ(QueryAndFill(), std::make_pair(6, std::u16string(u"en-us")));
}

TEST_F(LanguageLocale, TheUserFileIsWrittenOnceInTextMode) {
    sim::locale::SetUserDefault(0x0C07);
    // The unknown code falls back to the locale. Austrian German gives 1 here because nothing
    // marks it as not installed, unlike in the table above.
    EXPECT_EQ(LanguageIndexFromCode(u"xx", true), 1);
    using Open = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(sim::streams::Opened(), (std::vector<Open>{{UserFile(), u"w"}}));
    EXPECT_EQ(sim::Calls("fwprintf"), 1);
    EXPECT_EQ(sim::Calls("fclose"), 1);
    EXPECT_EQ(sim::fs::Read(UserFile()), "lang=de");
}

TEST_F(LanguageLocale, WithoutAProfileVariableNoUserFileIsLookedFor) {
    SetAppData(nullptr);
    sim::fs::Write(CommonFile(), "lang=fr");
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, std::u16string(u"fr")));
    for (const auto& [path, mode] : sim::streams::Opened()) EXPECT_EQ(path, CommonFile());
    EXPECT_EQ(sim::Calls("_wstat64"), 2);  // the installation's file, once per call
    EXPECT_EQ(sim::Calls("CreateDirectoryW"), 0);
}

TEST_F(LanguageLocale, AUserFileThatCannotBeWrittenIsPassedOverSilently) {
    struct Case {
        const char* description;
        // Sets up one failure. It runs after the locale and the installation's file are in place,
        // so it can disturb only the call under test.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the open fails", [] { sim::FailCall("_wfopen"); }},
        {"the write fails", [] { sim::FailCall("fwprintf"); }},
        {"the profile folder refuses new entries", [this] { sim::fs::DenyWrites(AppData()); }},
        {"the folders cannot be made", [] { sim::FailCall("CreateDirectoryW"); }},
        {"the file refuses writes",
         [this] {
             sim::fs::Write(UserFile(), "lang=");
             sim::fs::DenyWrites(UserFile());
         }},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            sim::locale::SetUserDefault(0x040C);
            // A code no language has: the locale's is then stored in the user file.
            sim::fs::Write(CommonFile(), "lang=zz");
            c.arrange();
            EXPECT_EQ(GetLanguageIndex(true, Root()), 2);
            // Three leftovers are acceptable: no file, an empty one whose open succeeded but whose
            // write failed, or the untouched "lang=" of the last case. The message dereferences
            // the value only when the check fails, and then a value exists.
            auto stored = sim::fs::Read(UserFile());
            EXPECT_TRUE(!stored || *stored == "" || *stored == "lang=") << *stored;
        });
    }
}

TEST_F(LanguageLocale, ASettingThatGrowsBetweenQueryAndFillIsNotCopied) {
    sim::fs::Write(CommonFile(), "lang=de");
    // Each call reads the file twice, for the capacity and for the value; the last read
    // finds a longer value than the one measured.
    sim::BeforeCall("_wfopen", 4, [this] { sim::fs::Write(CommonFile(), "lang=japanese"); });
    OwnedString buffer(AllocateString(3));
    WCHAR* text = buffer.get();
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), 3);
    // The fill reports 0 just as a successful one does, so only the empty buffer shows that
    // nothing was copied.
    EXPECT_EQ(GetLanguageSetting(Root(), &text, 3), 0);
    EXPECT_EQ(std::u16string(buffer.get()), u"");
}

TEST_F(LanguageLocale, AProfileVariableThatGrowsAfterItsQueryGivesNoUserFile) {
    sim::fs::Write(UserFile(), "lang=ja");
    // Three letters on purpose: this file's value measures 4, while "ja" and "de" both measure 3,
    // so the size alone tells which file decided.
    sim::fs::Write(CommonFile(), "lang=fra");
    sim::fs::Write(u"C:\\Talvo\\v182\\languagesettings.txt", "lang=de");  // below no profile
    const int before = sim::Calls("GetEnvironmentVariableW");             // the fixture's own
    // Counted from the fixture's calls, the first call below queries the variable at 1 and fills
    // at 2. The value grows just before that fill and is restored before the second call's query
    // at 3, so the user's file decides again.
    sim::BeforeCall("GetEnvironmentVariableW", before + 2,
                    [this] { sim::env::Set(u"APPDATA", AppData() + u"\\Longer"); });
    sim::BeforeCall("GetEnvironmentVariableW", before + 3,
                    [this] { sim::env::Set(u"APPDATA", AppData()); });
    // No path is made of a part of the value: the installation's file decides this once.
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), 4);
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), 3);
}

TEST_F(LanguageLocale, AProfileVariableGoneByItsFillGivesNoUserFile) {
    sim::fs::Write(UserFile(), "lang=ja");
    sim::fs::Write(CommonFile(), "lang=fra");
    const int before = sim::Calls("GetEnvironmentVariableW");  // the fixture's own
    // Only the fill of the first call fails. The second call finds the variable again and reads
    // "ja" from the user's file, hence 4 and then 3.
    sim::FailCall("GetEnvironmentVariableW", before + 2, ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), 4);
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), 3);
}

// Without a settings file the locale's code goes to the caller under the size query: into a
// buffer only when it fits, and the capacity it needs otherwise.
TEST_F(LanguageLocale, TheLocalesCodeIsDeliveredOnlyIntoABufferItFits) {
    struct Case {
        LCID locale;
        // Counts the terminator: "de" needs 3, so a capacity of 2 returns 3 and empties the text,
        // while a capacity of 3 returns 0 and copies it.
        int capacity;
        int result;
        const char16_t* text;
    };
    const Case cases[] = {
        {0x0407, 2, 3, u""}, {0x0407, 3, 0, u"de"},    {0x0411, 3, 0, u"ja"},
        {0x0409, 5, 6, u""}, {0x0409, 6, 0, u"en-us"}, {0x0410, 2, 6, u""},
    };
    for (const auto& c : cases) {
        RunCase(testing::Message() << c.locale << " into " << c.capacity, [&] {
            sim::locale::SetUserDefault(c.locale);
            // Filled beforehand so that a buffer left untouched would read as seven x's and not
            // pass for the empty text.
            WCHAR buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 0};
            WCHAR* text = buffer;
            EXPECT_EQ(GetLanguageSetting(Root(), &text, c.capacity), c.result);
            // The pointer is passed by address, yet it must still point to the caller's own buffer
            // afterwards.
            EXPECT_EQ(text, buffer);
            EXPECT_EQ(std::u16string(buffer), c.text);
        });
    }
}

// A null code is no code: the locale's index, stored when asked to.
TEST_F(LanguageLocale, ANullCodeGivesTheLocalesIndex) {
    sim::locale::SetUserDefault(0x040C);
    EXPECT_EQ(LanguageIndexFromCode(nullptr, false), 2);
    EXPECT_FALSE(sim::fs::Exists(UserFile()));
    EXPECT_EQ(LanguageIndexFromCode(nullptr, true), 2);
    EXPECT_EQ(sim::fs::Read(UserFile()), "lang=fr");
}

}  // namespace
