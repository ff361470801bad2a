// The language choice against real settings files below a test profile and installation.
#include "InstallSupport/language.h"

#include <climits>

#include "language_fixture.h"

namespace {

using testbed::Narrow;
using testbed::Wide;

// The fixture supplies the paths and helpers used throughout. UserFile() and AppData() keep naming
// the test profile even after SetAppData changes the variable, so a test can still look there for
// unwanted writes.
class Language : public LanguageTest {};

// An index outside 0 to 3 has no code and gives 0. Otherwise the result counts the terminating
// zero: "en-us" needs 5 + 1 = 6, "de" needs 3.
struct CodeCase {
    int index;
    int capacity;
    int result;
    const char* text;  // what the buffer holds afterwards; "#" for untouched
};

TEST_F(Language, LanguageCodeReturnsTheCapacityNeededOnEveryCall) {
    // Capacities below 2, negative ones included, leave the buffer alone. From 2 up, a code that
    // does not fit, or an unknown index, empties it: index 0 with capacity 5 gives "", with
    // capacity 1 the "#" stays.
    const CodeCase cases[] = {
        {0, 0, 6, "#"},     {0, 1, 6, "#"},      {0, 2, 6, ""},   {0, 5, 6, ""},
        {0, 6, 6, "en-us"}, {0, 40, 6, "en-us"}, {0, -1, 6, "#"}, {0, INT_MIN, 6, "#"},
        {1, 3, 3, "de"},    {1, 2, 3, ""},       {2, 3, 3, "fr"}, {3, 9, 3, "ja"},
        {4, 4, 0, ""},      {-1, 6, 0, ""},      {4, 1, 0, "#"},  {INT_MAX, 40, 0, ""},
    };
    for (const auto& c : cases) {
        RunCase(testing::Message() << "index " << c.index << " capacity " << c.capacity, [&] {
            WCHAR buffer[41];
            for (auto& unit : buffer) unit = TEXT('#');
            // The zero behind the first mark makes an untouched buffer read as "#", which tells it
            // apart from an emptied one.
            buffer[1] = 0;
            EXPECT_EQ(GetLanguageCode(c.index, buffer, c.capacity), c.result);
            EXPECT_EQ(Narrow(buffer), c.text);
        });
    }
    EXPECT_EQ(GetLanguageCode(0, nullptr, 0), 6);
    EXPECT_EQ(GetLanguageCode(3, nullptr, 0), 3);
    EXPECT_EQ(GetLanguageCode(7, nullptr, 0), 0);
}

struct SettingsCase {
    const char* description;
    std::string contents;  // "-" for no file
    // 0 means that no value was found, 1 that the value is there but empty, since the terminating
    // zero is counted.
    int result;
    const char* value;
};

TEST_F(Language, SettingsValueIsTheTextAfterTheFirstEqualsSignOfTheFirstWord) {
    // 5 + 44 = 49 characters, the longest word still accepted. Its value needs 44 + 1 = 45, and
    // one more character makes the whole word count as no value.
    const std::string word49 = "lang=" + std::string(44, 'v');
    const SettingsCase cases[] = {
        {"a code", "lang=de", 3, "de"},
        {"as written, with no line end", "lang=en-us", 6, "en-us"},
        {"another key", "language=fr", 3, "fr"},
        {"no key", "=ja", 3, "ja"},
        {"nothing after the equals sign", "lang=", 1, ""},
        {"further equals signs", "lang=a=b", 4, "a=b"},
        {"a line end and further lines", "lang=fr\r\nlang=de\r\nmore\r\n", 3, "fr"},
        {"a Unix line end", "lang=fr\nlang=de", 3, "fr"},
        {"white space first", " \t\r\n lang=ja", 3, "ja"},
        {"a second word", "lang=de en", 3, "de"},
        {"blanks around the equals sign", "lang = de", 0, ""},
        {"a word without an equals sign", "de", 0, ""},
        {"a word of 49 characters", word49, 45, "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"},
        {"a word of 50 characters", word49 + "v", 0, ""},
        {"a word of 50 characters whose head would pass", std::string(45, 'x') + "=de" + "xx", 0,
         ""},
        // A zero byte is a character of the word, and the value's text ends before it.
        {"a zero byte in a word of 50 characters",
         std::string("lang=de", 7) + '\0' + std::string(42, 'x'), 0, ""},
        {"a zero byte in a short word", std::string("lang=de\0x", 9), 3, "de"},
        {"each byte one character", "lang=\xe4", 2, "\xc3\xa4"},
        {"empty file", "", 0, ""},
        {"white space only", "  \r\n\t\r\n", 0, ""},
        {"no file", "-", 0, ""},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            const WideString path = testbed::Scratch() + TEXT("\\settings.txt");
            // The case without a file counts on no settings.txt being left from the case before.
            if (c.contents != "-") testbed::WriteBytes(path, c.contents);
            EXPECT_EQ(ReadSettingsValue(path.c_str(), nullptr, 0), c.result);

            // Sized from the expected result, but never from less than 1, so that the mark written
            // below has room even where no value is expected.
            OwnedString exact(
                AllocateString(static_cast<std::size_t>(c.result > 1 ? c.result : 1) + 4));
            WCHAR* text = exact.get();
            text[0] = TEXT('#');
            EXPECT_EQ(ReadSettingsValue(path.c_str(), &text, c.result), c.result);
            // The function takes the address of the pointer, so this makes sure that a caller's
            // own buffer is filled in place and not exchanged for another.
            EXPECT_EQ(text, exact.get());
            EXPECT_EQ(Narrow(exact.get()), c.value);

            // Too small: the buffer is emptied, and the capacity needed is still returned.
            OwnedString small(AllocateString(50));
            text = small.get();
            text[0] = TEXT('#');
            text[1] = 0;
            // One less than needed reaches 0 for "lang=" and -1 where there is no value. The
            // buffer is emptied even then, unlike in GetLanguageCode, which leaves it alone below
            // a capacity of 2.
            EXPECT_EQ(ReadSettingsValue(path.c_str(), &text, c.result - 1), c.result);
            EXPECT_EQ(Narrow(small.get()), "");
        });
    }
}

TEST_F(Language, StoringWritesTheCodeAsEightBitTextWithoutALineEnd) {
    const char* expected[] = {"lang=en-us", "lang=de", "lang=fr", "lang=ja"};
    for (int index = 0; index < 4; ++index) {
        RunCase(expected[index], [&] {
            StoreLanguageSetting(index, true);
            EXPECT_EQ(testbed::ReadBytes(UserFile()), expected[index]);
            // The exact listings also show that storing leaves no other file or folder beside the
            // ones it creates.
            EXPECT_EQ(testbed::List(AppData()), std::vector<WideString>{TEXT("Talvo")});
            EXPECT_EQ(testbed::List(AppData() + TEXT("\\Talvo")),
                      std::vector<WideString>{TEXT("v182")});
        });
    }
}

TEST_F(Language, StoringReplacesALongerFileWhole) {
    // The old contents are 25 bytes and the new ones 7, so writing over the start without cutting
    // the file would leave a tail behind.
    testbed::WriteBytes(UserFile(), "lang=en-us\r\nsecond line\r\n");
    StoreLanguageSetting(2, true);
    EXPECT_EQ(testbed::ReadBytes(UserFile()), "lang=fr");
}

TEST_F(Language, StoringCreatesTheProfileFolderItself) {
    testbed::Remove(AppData());
    StoreLanguageSetting(1, true);
    EXPECT_EQ(testbed::ReadBytes(UserFile()), "lang=de");
}

TEST_F(Language, NothingIsStoredWithoutTheFlagOrACode) {
    // Each call has a single reason to store nothing: a valid index without the flag, then the
    // index just past the last code, then a negative one.
    StoreLanguageSetting(2, false);
    StoreLanguageSetting(4, true);
    StoreLanguageSetting(-1, true);
    EXPECT_TRUE(testbed::List(AppData()).empty());
}

TEST_F(Language, AnUnsetOrEmptyProfileVariableStoresNothing) {
    // The cast gives both elements one type, without which the list's type cannot be deduced. Null
    // stands for a variable that is not set.
    for (const WCHAR* value : {static_cast<const WCHAR*>(nullptr), TEXT("")}) {
        RunCase(value ? "empty" : "not set", [&] {
            SetAppData(value);
            StoreLanguageSetting(1, true);
            EXPECT_FALSE(testbed::Exists(TEXT("C:\\Talvo")));
            // An empty profile path put before "\\Talvo" would name a folder at the root of the
            // current drive.
            EXPECT_FALSE(testbed::Exists(TEXT("\\Talvo")));
            EXPECT_TRUE(testbed::List(AppData()).empty());
        });
    }
}

TEST_F(Language, AKnownCodeGivesItsIndexAndWritesNothing) {
    EXPECT_EQ(LanguageIndexFromCode(TEXT("en-us"), true), 0);
    EXPECT_EQ(LanguageIndexFromCode(TEXT("de"), true), 1);
    EXPECT_EQ(LanguageIndexFromCode(TEXT("fr"), true), 2);
    EXPECT_EQ(LanguageIndexFromCode(TEXT("ja"), true), 3);
    EXPECT_TRUE(testbed::List(AppData()).empty());
}

TEST_F(Language, AnyOtherTextGivesTheLocalesIndexAndStoresIt) {
    // Codes are compared exactly: other case, a mere prefix, a leading blank and empty text all
    // count as unknown.
    for (const WCHAR* code : {TEXT("DE"), TEXT("en-US"), TEXT("en"), TEXT(" de"), TEXT("")}) {
        RunCase(Narrow(code), [&] {
            // The call without the flag has to come first, since the file stored by the second
            // call would hide a write by this one.
            EXPECT_EQ(LanguageIndexFromCode(code, false), LocaleIndex());
            EXPECT_FALSE(testbed::Exists(UserFile()));
            EXPECT_EQ(LanguageIndexFromCode(code, true), LocaleIndex());
            EXPECT_EQ(testbed::ReadBytes(UserFile()), StoredLine(LocaleIndex()));
        });
    }
}

TEST_F(Language, TheUserFileDecidesBeforeTheInstallationsAndTheLocale) {
    testbed::WriteBytes(UserFile(), "lang=ja");
    testbed::WriteBytes(CommonFile(), "lang=de");
    // The pair holds the capacity needed and the text, so this 3 is "ja" with its zero, while the
    // 3 below is the index of that code.
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, WideString(TEXT("ja"))));
    EXPECT_EQ(GetLanguageIndex(true, Root()), 3);

    // Even a value that is none of the codes: it is handed on unchecked.
    testbed::WriteBytes(UserFile(), "lang=klingon");
    EXPECT_EQ(QueryAndFill(), std::make_pair(8, WideString(TEXT("klingon"))));

    // An empty value, and no value at all: the query's 0, and the fill's empty text.
    testbed::WriteBytes(UserFile(), "lang=");
    EXPECT_EQ(QueryAndFill(), std::make_pair(1, WideString()));
    testbed::WriteBytes(UserFile(), "");
    // An empty user file still shuts out the installation's "lang=de": that the file exists
    // decides, not what it holds.
    EXPECT_EQ(QueryAndFill(), std::make_pair(0, WideString()));
    EXPECT_EQ(testbed::ReadBytes(CommonFile()), "lang=de");
}

TEST_F(Language, TheInstallationsFileDecidesWithoutAUserFile) {
    testbed::WriteBytes(CommonFile(), "lang=fr\r\n");
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, WideString(TEXT("fr"))));
    EXPECT_EQ(GetLanguageIndex(true, Root()), 2);
    // A known code from the installation is used as it is and not copied into the profile, even
    // with the store flag set.
    EXPECT_FALSE(testbed::Exists(UserFile()));
}

TEST_F(Language, WithoutSettingsTheLocaleDecidesAndNothingIsWritten) {
    const WideString code = CodeOf(LocaleIndex());
    EXPECT_EQ(QueryAndFill(), std::make_pair(static_cast<int>(code.size()) + 1, code));
    // The code at index 0 is "en-us", which needs 6. The other three have two letters and need 3.
    EXPECT_EQ(GetLanguageSetting(Root(), nullptr, 0), LocaleIndex() == 0 ? 6 : 3);
    EXPECT_EQ(GetLanguageIndex(true, Root()), LocaleIndex());
    EXPECT_TRUE(testbed::List(AppData()).empty());
}

TEST_F(Language, ASettingTooLongForTheBufferIsNotCopied) {
    testbed::WriteBytes(CommonFile(), "lang=en-us");
    OwnedString buffer(AllocateString(8));
    WCHAR* text = buffer.get();
    text[0] = TEXT('#');
    text[1] = 0;
    EXPECT_EQ(GetLanguageSetting(Root(), &text, 5), 6);
    EXPECT_EQ(Narrow(buffer.get()), "");  // emptied, as for any capacity of 2 or more
    text[0] = TEXT('#');
    EXPECT_EQ(GetLanguageSetting(Root(), &text, 1), 6);
    EXPECT_EQ(Narrow(buffer.get()), "#");
    // A negative capacity counts as too small and is not taken for a huge unsigned one.
    EXPECT_EQ(GetLanguageSetting(Root(), &text, -6), 6);
    // A successful copy returns 0 here, whereas ReadSettingsValue returns the capacity needed even
    // then.
    EXPECT_EQ(GetLanguageSetting(Root(), &text, 6), 0);
    EXPECT_EQ(Narrow(buffer.get()), "en-us");
}

TEST_F(Language, AnUnknownInstallationSettingIsReplacedInTheUserFile) {
    testbed::WriteBytes(CommonFile(), "lang=it");
    EXPECT_EQ(GetLanguageIndex(true, Root()), LocaleIndex());
    EXPECT_EQ(testbed::ReadBytes(UserFile()), StoredLine(LocaleIndex()));
    EXPECT_EQ(testbed::ReadBytes(CommonFile()), "lang=it");
    // From now on the user file decides.
    EXPECT_EQ(QueryAndFill().second, CodeOf(LocaleIndex()));
    EXPECT_EQ(GetLanguageIndex(true, Root()), LocaleIndex());
}

TEST_F(Language, AUserFileWithoutAValueIsRewrittenWithTheLocalesCode) {
    // No value, an empty one and an unknown one are treated alike. The installation's valid
    // "lang=ja" is not consulted, because a user file exists.
    for (const char* contents : {"lang=", "", "   ", "xx", "lang=fr-FR"}) {
        RunCase(contents, [&] {
            testbed::WriteBytes(UserFile(), contents);
            testbed::WriteBytes(CommonFile(), "lang=ja");
            EXPECT_EQ(GetLanguageIndex(true, Root()), LocaleIndex());
            EXPECT_EQ(testbed::ReadBytes(UserFile()), StoredLine(LocaleIndex()));
        });
    }
}

TEST_F(Language, WithoutTheStoreFlagNoFileIsEverWritten) {
    for (const char* common : {"-", "lang=it", "lang=", "lang=de"}) {
        RunCase(common, [&] {
            if (std::string(common) != "-") testbed::WriteBytes(CommonFile(), common);
            // The index is ignored, as only the absence of writes matters here. "lang=it" and
            // "lang=" are the values that would be replaced if the flag were set.
            GetLanguageIndex(false, Root());
            EXPECT_TRUE(testbed::List(AppData()).empty());
        });
    }
    testbed::WriteBytes(UserFile(), "lang=");
    EXPECT_EQ(GetLanguageIndex(false, Root()), LocaleIndex());
    EXPECT_EQ(testbed::ReadBytes(UserFile()), "lang=");
}

TEST_F(Language, WithoutAProfileVariableOnlyTheInstallationsFileIsRead) {
    testbed::WriteBytes(UserFile(), "lang=ja");
    testbed::WriteBytes(CommonFile(), "lang=de");
    SetAppData(nullptr);
    EXPECT_EQ(QueryAndFill(), std::make_pair(3, WideString(TEXT("de"))));
    testbed::WriteBytes(CommonFile(), "lang=it");
    EXPECT_EQ(GetLanguageIndex(true, Root()), LocaleIndex());
    // The unknown "it" would normally be replaced in the user file, but without the variable there
    // is no place to store to, so the old contents stay.
    EXPECT_EQ(testbed::ReadBytes(UserFile()), "lang=ja");
}

}  // namespace
