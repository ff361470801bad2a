/* The demo's stand-in for the suite's help viewer, laid where the help link points, so that
 * the link leads to a program: opened, it says what it is. */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show) {
    (void)instance, (void)previous, (void)command_line, (void)show;
    MessageBoxW(NULL, L"The demo's stand-in for the TALVO help viewer.", L"TALVO Help",
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
