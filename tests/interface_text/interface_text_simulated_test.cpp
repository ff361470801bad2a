// Information boxes, system messages and texts from string resources, on the simulated
// machine: what was shown, with which caption and style, and every failing step. How stored
// strings load and decode is checked in both rings (common/string_resources_test.cpp).
#include <climits>

#include "simulated/machine.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupport/interface_text.h"
#include "testbed.h"

namespace {

constexpr UINT kInformationStyle = 0x50040;  // OK, information icon, foreground, topmost

class InterfaceText : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        module_ = sim::resources::Module(u"strings.dll");
    }

    HMODULE module_ = nullptr;
};

// The number reaches the windows' texts as base plus offset too (the loading itself is checked
// in both rings).
TEST_F(InterfaceText, TheStringNumberIsBasePlusOffset) {
    sim::resources::SetString(module_, 1005, u"abc");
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
        RunCase(std::string(c.api) + " " + std::to_string(c.nth), [&] {
            sim::resources::SetString(module_, 7, u"abc");
            sim::FailCall(c.api, c.nth);
            EXPECT_EQ(LoadResourceText(7, module_, 0, nullptr, 0), c.query);
        });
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
