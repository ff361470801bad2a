// What the library shows and sets on a real display: the information box, found by its
// caption from another thread, read and closed there; texts of real windows and controls.
// These tests need a display (see tests/CMakeLists.txt); asked through TEST_SCREENSHOT_DIR,
// the box is photographed while it is up (tools/on-display).
#include <cstdlib>

#include "string_cases.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupport/interface_text.h"
#include "testbed.h"

namespace {

// What the watcher saw of the box that the main thread showed.
struct BoxSeen {
    bool found = false;  // a box of this program with the caption "INFORMATION"
    WideString text;
    bool okButton = false;
    bool cancelButton = false;
    bool informationIcon = false;
    bool foreground = false;
    bool photographed = false;
};

// Asks tools/on-display for a screenshot of the display and waits until it is taken; false
// when no one was asked (the folder is not set) or no one answered.
bool Photograph(const char* name) {
    const char* folder = std::getenv("TEST_SCREENSHOT_DIR");
    if (!folder) return false;
    WideString base = testbed::Wide(folder) + TEXT("\\") + testbed::Wide(name);
    WideString ready = base + TEXT(".ready"), taken = base + TEXT(".taken");
    DeleteFileW(taken.c_str());
    // Created and closed at once: the file's being there is the whole signal.
    // NOLINTNEXTLINE(bugprone-unused-raii)
    OwnedHandle(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    for (int i = 0; i < 200; ++i) {
        if (GetFileAttributesW(taken.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(100);
    }
    return false;
}

BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
    WCHAR className[16] = {};
    GetClassNameW(window, className, 16);
    if (WideString(className) == TEXT("#32770")) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Watches, on a thread of its own, for the information box that the creating thread is about
// to show; reads it, has it photographed when asked, and presses its OK button. A box that
// does not turn up by its caption is closed all the same, so that no test hangs.
class BoxWatcher {
public:
    explicit BoxWatcher(DWORD waitMs, const char* screenshot = nullptr)
        : shower_(GetCurrentThreadId()), waitMs_(waitMs), screenshot_(screenshot) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~BoxWatcher() { Finish(); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    BoxSeen Finish() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return seen_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<BoxWatcher*>(self)->Watch();
        return 0;
    }

    void Watch() {
        HWND box = nullptr;
        for (DWORD waited = 0; !box && waited < waitMs_; waited += 50) {
            HWND found = FindWindowW(TEXT("#32770"), TEXT("INFORMATION"));
            if (found && GetWindowThreadProcessId(found, nullptr) == shower_) {
                box = found;
            } else {
                Sleep(50);
            }
        }
        if (!box) {
            EnumThreadWindows(shower_, CloseDialog, 0);
            return;
        }
        seen_.found = true;
        WCHAR text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);  // the text control of a message box
        seen_.text = text;
        seen_.okButton = GetDlgItem(box, IDOK) != nullptr;
        seen_.cancelButton = GetDlgItem(box, IDCANCEL) != nullptr;
        HICON information = LoadIconW(nullptr, IDI_INFORMATION);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == information)
                seen_.informationIcon = true;
        seen_.foreground = GetForegroundWindow() == box;
        if (screenshot_) seen_.photographed = Photograph(screenshot_);
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }

    DWORD shower_;
    DWORD waitMs_;
    const char* screenshot_;
    HANDLE thread_ = nullptr;
    BoxSeen seen_;
};

class OnDisplay : public PlatformTest {};

TEST_F(OnDisplay, ShowInformationShowsTheTextWithOKAndTheInformationIcon) {
    const WCHAR* text = TEXT("Gr\u00FC\u00DFe aus InstallSupport: the help shortcut is in place.");
    BoxWatcher watcher(10000, "information-box");
    int result = ShowInformation(text);
    BoxSeen seen = watcher.Finish();
    ASSERT_TRUE(seen.found) << "no box with the caption INFORMATION";
    EXPECT_EQ(result, IDOK) << "the OK button was pressed";
    EXPECT_EQ(seen.text, text);
    EXPECT_TRUE(seen.okButton);
    EXPECT_FALSE(seen.cancelButton);
    EXPECT_TRUE(seen.informationIcon);
    EXPECT_TRUE(seen.foreground);
    if (std::getenv("TEST_SCREENSHOT_DIR")) {
        EXPECT_TRUE(seen.photographed);
    }
}

TEST_F(OnDisplay, ShowSystemMessageShowsTheSystemsOwnText) {
    WCHAR expected[512] = {};
    ASSERT_NE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT, expected, 512, nullptr),
              0u);
    BoxWatcher watcher(10000);
    ShowSystemMessage(ERROR_FILE_NOT_FOUND);
    BoxSeen seen = watcher.Finish();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, expected);
}

TEST_F(OnDisplay, ACodeWithoutASystemTextShowsNoBox) {
    BoxWatcher watcher(2000);
    ShowSystemMessage(0x20001234);
    EXPECT_FALSE(watcher.Finish().found);
}

TEST_F(OnDisplay, DialogItemsAndWindowsGetPlainAndResourceTexts) {
    // A window standing in for a dialog, with two controls.
    HWND dialog = CreateWindowExW(0, TEXT("STATIC"), TEXT("dialog"), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND items[2] = {};
    for (int i = 0; i < 2; ++i)
        items[i] = CreateWindowExW(0, TEXT("EDIT"), TEXT("before"), WS_CHILD, 0, 0, 100, 20, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(41 + i)), nullptr,
                                   nullptr);
    auto textOf = [](HWND window) {
        WCHAR text[256] = {};
        GetWindowTextW(window, text, 256);
        return WideString(text);
    };
    HMODULE module = GetModuleHandleW(nullptr);

    EXPECT_NE(SetDialogItemText(TEXT("plain"), dialog, 41), FALSE);
    EXPECT_EQ(textOf(items[0]), TEXT("plain"));
    EXPECT_EQ(textOf(items[1]), TEXT("before"));
    EXPECT_EQ(SetDialogItemText(TEXT("nowhere"), dialog, 99), FALSE);

    SetDialogItemResourceText(1000, module, dialog, 42, 5);
    EXPECT_EQ(textOf(items[1]), TEXT("offset"));
    SetDialogItemResourceText(0, module, dialog, 41, 17);
    EXPECT_EQ(textOf(items[0]), kDecoded17);
    SetWindowResourceText(1, module, dialog, 1);
    EXPECT_EQ(textOf(dialog), TEXT("\u00FC"));
    DestroyWindow(dialog);
}

}  // namespace
