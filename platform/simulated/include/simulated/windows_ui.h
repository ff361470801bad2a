// Windows and their texts, dialog controls, and message boxes, which are recorded rather than
// shown. Tests make the windows (sim::ui::AddWindow) and read what was set or shown.
#pragma once

#include <string>
#include <vector>

#include "simulated/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ICONINFORMATION 0x00000040u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
#define IDCANCEL 2
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
HWND WINAPI GetDlgItem(HWND dialog, int item);
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);

namespace sim::ui {

struct ShownBox {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT style;
};
// The message boxes shown since the last reset, in order.
const std::vector<ShownBox>& MessageBoxes();
// What MessageBoxW returns, as if the user had chosen it (IDOK unless set).
void SetMessageBoxChoice(int choice);

// A window with a text, optionally the control `item` of the dialog `parent`.
HWND AddWindow(std::u16string text, HWND parent = nullptr, int item = 0);
std::u16string WindowText(HWND window);

}  // namespace sim::ui
