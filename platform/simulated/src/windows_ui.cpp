// Windows, dialog controls and recorded message boxes.
#include <map>

#include "simulated/machine.h"
#include "simulated/windows_ui.h"

namespace sim::ui {
namespace {

// Models the desktop in memory: windows are entries in a map, and message boxes are recorded
// instead of shown. AddWindow issues the handles that the Windows functions look up, while
// MessageBoxW appends to the list that MessageBoxes returns and answers with the preset choice.
// All of it lives in one shared state that a machine reset replaces, so windows must be added
// again afterwards.
struct Window {
    std::u16string text;
    HWND parent = nullptr;
    int item = 0;
};

struct Desktop {
    std::map<HWND, Window> windows;
    std::uintptr_t next = 0x10000;
    std::vector<ShownBox> boxes;
    int choice = IDOK;
};

Desktop& State() {
    static Desktop desktop;
    return desktop;
}

const bool registered = [] {
    OnReset([] { State() = Desktop{}; });
    return true;
}();

}  // namespace

// A reference to the live list: boxes shown later appear in it, and a reset empties it.
const std::vector<ShownBox>& MessageBoxes() { return State().boxes; }
void SetMessageBoxChoice(int choice) { State().choice = choice; }

HWND AddWindow(std::u16string text, HWND parent, int item) {
    auto& state = State();
    auto window = reinterpret_cast<HWND>(state.next);
    state.next += 0x10;
    state.windows[window] = Window{std::move(text), parent, item};
    return window;
}

std::u16string WindowText(HWND window) {
    auto found = State().windows.find(window);
    return found == State().windows.end() ? std::u16string() : found->second.text;
}

}  // namespace sim::ui

using sim::ui::State;

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    if (sim::Enter("MessageBoxW")) return 0;
    // A null owner is accepted; with an unknown one no box is recorded.
    if (owner && !State().windows.count(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A null caption is shown as "Error" on Windows.
    State().boxes.push_back(
        sim::ui::ShownBox{owner, text ? text : u"", caption ? caption : u"Error", style});
    return State().choice;
}

HWND WINAPI GetDlgItem(HWND dialog, int item) {
    if (sim::Enter("GetDlgItem")) return nullptr;
    if (!State().windows.count(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Only direct children are considered. The map is ordered by handle and handles rise, so the
    // earliest added of two equal items wins.
    for (const auto& [window, state] : State().windows)
        if (state.parent == dialog && state.item == item) return window;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
    if (sim::Enter("SetWindowTextW")) return FALSE;
    auto found = State().windows.find(window);
    if (found == State().windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    found->second.text = text ? text : u"";
    return TRUE;
}
