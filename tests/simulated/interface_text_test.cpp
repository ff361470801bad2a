// Information boxes, system messages and texts from string resources, on the simulated
// machine: what was shown, with which caption and style, and every failing step.
#include <climits>

#include "simulated/machine.h"
#include "support/internal/holders.h"
#include "support/interface_text.h"
#include "testbed.h"

namespace {

constexpr UINT kInformationStyle = 0x50040;  // OK, information icon, foreground, topmost

class InterfaceText : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        module_ = sim::resources::Module(u"strings.dll");
    }

    HMODULE module_ = nullptr;
};

struct Loaded {
    int query;
    int fill;
    std::u16string text;
};

// Query, then fill a buffer of the capacity the query returned; the buffer is garbage first,
// so that a text left unset or unterminated shows.
Loaded Load(int base, HMODULE module, int offset) {
    Loaded loaded{LoadResourceText(base, module, offset, nullptr, 0), 0, {}};
    std::u16string buffer(static_cast<std::size_t>(loaded.query) + 8, u'\xAAAA');
    loaded.fill = LoadResourceText(base, module, offset, buffer.data(), loaded.query);
    loaded.text = buffer.c_str();
    return loaded;
}

struct DecodeCase {
    const char* what;
    std::u16string stored;
    std::u16string decoded;
    int query;
};

TEST_F(InterfaceText, StoredStringsAreTurnedBackIntoTheirBytesAndDecoded) {
    const DecodeCase cases[] = {
        {"ASCII", u"abc", u"abc", 5},
        {"two bytes", u"\u00C3\u00BC", u"\u00FC", 3},
        // The middle character is 0x97 in Windows-1252 (ISO 8859-1 has no byte for it).
        {"three bytes through Windows-1252", u"\u00E6\u2014\u00A5", u"\u65E5", 3},
        {"empty", u"", u"", 2},
        // The five bytes Windows-1252 leaves undefined stand for the controls of their value:
        // C4 81, C4 8D, C4 8F, C4 90 and C4 9D.
        {"undefined bytes", u"\u00C4\u0081\u00C4\u008D\u00C4\u008F\u00C4\u0090\u00C4\u009D",
         u"\u0101\u010D\u010F\u0110\u011D", 7},
        {"four bytes, a surrogate pair", u"\u00F0\u0178\u02DC\u20AC", u"\U0001F600", 4},
        {"an invalid byte does not stop the decoding", u"a\u00FFb", u"a\uFFFDb", 5},
        {"a character the code page lacks", u"\u4E00\u0080", u"??", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        sim::resources::SetString(module_, 7, c.stored);
        Loaded loaded = Load(7, module_, 0);
        EXPECT_EQ(loaded.query, c.query);
        EXPECT_EQ(loaded.fill, c.query);
        EXPECT_EQ(loaded.text, c.decoded);
        EXPECT_EQ(sim::OpenAccounts(), (std::map<std::string, long>{}));
    }
}

TEST_F(InterfaceText, AFillNeedsTheTextAndItsTerminatorAndNoMore) {
    sim::resources::SetString(module_, 7, u"abc");
    std::u16string buffer(8, u'\xAAAA');
    // The query's result is one more than the text needs: a capacity of 4 still fits.
    EXPECT_EQ(LoadResourceText(7, module_, 0, buffer.data(), 4), 5);
    EXPECT_EQ(buffer.substr(0, 5), std::u16string(u"abc\0\xAAAA", 5));
    buffer.assign(8, u'\xAAAA');
    EXPECT_EQ(LoadResourceText(7, module_, 0, buffer.data(), 3), 1);
    EXPECT_EQ(buffer[0], 0) << "a fill that does not fit leaves the empty text";
    EXPECT_EQ(buffer.substr(3), std::u16string(5, u'\xAAAA')) << "nothing beyond the capacity";
    EXPECT_EQ(LoadResourceText(7, module_, 0, buffer.data(), 0), 5) << "capacity 0 is a query";
    buffer.assign(8, u'\xAAAA');
    EXPECT_EQ(LoadResourceText(7, module_, 0, buffer.data(), -1), 1);
    EXPECT_EQ(buffer, std::u16string(8, u'\xAAAA')) << "a negative capacity writes nothing";
}

TEST_F(InterfaceText, AStringIsUsedUpTo4159CharactersAndASplitSequenceStillDecodes) {
    const std::u16string x4158(4158, u'x');
    struct Case {
        const char* what;
        std::u16string stored;
        std::u16string decoded;
    } cases[] = {
        {"4159 characters, whole", x4158 + u"y", x4158 + u"y"},
        {"4160 characters, cut", x4158 + u"yz", x4158 + u"y"},
        // C3 BC is cut after C3: the lone lead byte becomes one replacement character.
        {"a two-byte sequence cut in two", x4158 + u"\u00C3\u00BC", x4158 + u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        sim::resources::SetString(module_, 20, c.stored);
        Loaded loaded = Load(20, module_, 0);
        EXPECT_EQ(loaded.query, 4161);
        EXPECT_EQ(loaded.fill, 4161);
        EXPECT_EQ(loaded.text, c.decoded);
        EXPECT_EQ(sim::OpenAccounts(), (std::map<std::string, long>{}));
    }
}

TEST_F(InterfaceText, AStringTheModuleDoesNotHoldReadsAsTheEmptyText) {
    sim::resources::SetString(module_, 7, u"abc");
    // 8 lies in the block of 7, which the module holds; 500 in none.
    for (int id : {8, 500}) {
        SCOPED_TRACE(id);
        Loaded loaded = Load(id, module_, 0);
        EXPECT_EQ(loaded.query, 2);
        EXPECT_EQ(loaded.fill, 2);
        EXPECT_EQ(loaded.text, u"");
    }
}

TEST_F(InterfaceText, TheStringNumberIsBasePlusOffset) {
    sim::resources::SetString(module_, 1005, u"abc");
    sim::resources::SetString(module_, 1, u"one");
    EXPECT_EQ(Load(1000, module_, 5).text, u"abc");
    EXPECT_EQ(Load(1010, module_, -5).text, u"abc");
    EXPECT_EQ(Load(1005, module_, 0).text, u"abc");
    EXPECT_EQ(Load(1000, module_, 0).text, u"");
    // The sum wraps instead of overflowing; the platform takes its low 16 bits (0x80000001).
    EXPECT_EQ(Load(INT_MAX, module_, 2).text, u"one");

    HWND dialog = sim::ui::AddWindow(u"dialog");
    HWND item = sim::ui::AddWindow(u"before", dialog, 12);
    HWND other = sim::ui::AddWindow(u"other", dialog, 13);
    SetDialogItemResourceText(1000, module_, dialog, 12, 5);
    EXPECT_EQ(sim::ui::WindowText(item), u"abc");
    EXPECT_EQ(sim::ui::WindowText(other), u"other");
    SetWindowResourceText(1010, module_, dialog, -5);
    EXPECT_EQ(sim::ui::WindowText(dialog), u"abc");
}

TEST_F(InterfaceText, ResourceTextsAreDecodedOnTheWayToTheWindow) {
    sim::resources::SetString(module_, 3, u"\u00C3\u00BCber");
    HWND dialog = sim::ui::AddWindow(u"dialog");
    HWND item = sim::ui::AddWindow(u"", dialog, 4);
    SetDialogItemResourceText(3, module_, dialog, 4, 0);
    EXPECT_EQ(sim::ui::WindowText(item), u"\u00FCber");
    SetWindowResourceText(0, module_, item, 3);
    EXPECT_EQ(sim::ui::WindowText(item), u"\u00FCber");
    // Each one queries, then fills: the string is loaded twice.
    EXPECT_EQ(sim::Calls("LoadStringW"), 4);
}

TEST_F(InterfaceText, FailingConversionsGiveTheEmptyTextAndReleaseEverything) {
    struct Case {
        const char* api;
        int nth;
        int query;
    } cases[] = {
        {"LoadStringW", 1, 2},
        {"WideCharToMultiByte", 1, 2},  // asking for the byte count
        {"WideCharToMultiByte", 2, 2},  // converting
        {"MultiByteToWideChar", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.api) + " " + std::to_string(c.nth));
        sim::Reset();
        sim::resources::SetString(module_, 7, u"abc");
        sim::FailCall(c.api, c.nth);
        EXPECT_EQ(LoadResourceText(7, module_, 0, nullptr, 0), c.query);
        EXPECT_EQ(sim::OpenAccounts(), (std::map<std::string, long>{}));
    }
}

TEST_F(InterfaceText, AFillThatFailsLeavesTheWindowsTextAsItWas) {
    sim::resources::SetString(module_, 7, u"abc");
    HWND dialog = sim::ui::AddWindow(u"dialog");
    HWND item = sim::ui::AddWindow(u"kept", dialog, 4);
    sim::FailCall("MultiByteToWideChar", 2);  // the fill's decoding
    SetDialogItemResourceText(7, module_, dialog, 4, 0);
    EXPECT_EQ(sim::ui::WindowText(item), u"kept");
    sim::FailCall("MultiByteToWideChar", 4);
    SetWindowResourceText(7, module_, dialog, 0);
    EXPECT_EQ(sim::ui::WindowText(dialog), u"dialog");
    EXPECT_EQ(sim::Calls("SetWindowTextW"), 0);
}

TEST_F(InterfaceText, SetDialogItemTextSetsTheControlsTextAndHandsOnTheResult) {
    HWND dialog = sim::ui::AddWindow(u"dialog");
    HWND item = sim::ui::AddWindow(u"before", dialog, 7);
    EXPECT_NE(SetDialogItemText(u"after", dialog, 7), FALSE);
    EXPECT_EQ(sim::ui::WindowText(item), u"after");
    EXPECT_EQ(sim::ui::WindowText(dialog), u"dialog");
    EXPECT_EQ(SetDialogItemText(u"x", dialog, 8), FALSE) << "no control 8";
    EXPECT_EQ(sim::ui::WindowText(item), u"after");
    sim::FailCall("SetWindowTextW");
    EXPECT_EQ(SetDialogItemText(u"x", dialog, 7), FALSE);
}

TEST_F(InterfaceText, ShowInformationShowsAnOwnerlessTopmostInformationBox) {
    sim::ui::SetMessageBoxChoice(IDOK);
    EXPECT_EQ(ShowInformation(u"Setup is complete."), IDOK);
    ASSERT_EQ(sim::ui::MessageBoxes().size(), 1u);
    const auto& box = sim::ui::MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, u"Setup is complete.");
    EXPECT_EQ(box.caption, u"INFORMATION");
    EXPECT_EQ(box.style, kInformationStyle);

    sim::ui::SetMessageBoxChoice(IDCANCEL);  // e.g. closed with Escape
    EXPECT_EQ(ShowInformation(u""), IDCANCEL);
    sim::FailCall("MessageBoxW");
    EXPECT_EQ(ShowInformation(u"not shown"), 0);
    EXPECT_EQ(sim::ui::MessageBoxes().size(), 2u);
}

TEST_F(InterfaceText, ShowSystemMessageShowsTheSystemsTextInTheUsersLanguage) {
    sim::messages::SetText(5, 0x0407, u"Zugriff verweigert\r\n");
    sim::messages::SetUserDefaultLanguage(0x0407);
    ShowSystemMessage(5);
    ASSERT_EQ(sim::ui::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::ui::MessageBoxes()[0].text, u"Zugriff verweigert\r\n");
    EXPECT_EQ(sim::ui::MessageBoxes()[0].caption, u"INFORMATION");
    EXPECT_EQ(sim::ui::MessageBoxes()[0].style, kInformationStyle);
    EXPECT_EQ(sim::CallsAmong({"FormatMessageW", "MessageBoxW", "LocalFree"}),
              (std::vector<std::string>{"FormatMessageW", "MessageBoxW", "LocalFree"}));
    // The system's buffer is released even when no box could be shown.
    sim::FailCall("MessageBoxW");
    ShowSystemMessage(5);
    EXPECT_EQ(sim::AccountOf("local"), 0);
}

TEST_F(InterfaceText, WithoutASystemTextNothingIsShownOrReleased) {
    ShowSystemMessage(0x20001234);  // no text for it
    sim::messages::SetText(77, 0x0407, u"nur Deutsch\r\n");
    ShowSystemMessage(77);  // no text in the user's language
    sim::FailCall("FormatMessageW");
    ShowSystemMessage(5);
    EXPECT_TRUE(sim::ui::MessageBoxes().empty());
    EXPECT_EQ(sim::Calls("LocalFree"), 0);
}

}  // namespace
