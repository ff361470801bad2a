// The least installer importing the two DLLs more that AddHelpShortcut.exe imports
// (advapi32, shlwapi), with a call into each that never runs: what loading them
// costs a run.
#define WinMain LeastWinMain
#include "least_installer.cpp"
#undef WinMain

#include "imports.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    ImportTheirDlls();
    return LeastWinMain(instance, previous, commandLine, show);
}
