// AddHelpShortcut.exe: creates the Start Menu shortcut of the installed suite's help viewer.
// A program of the graphical subsystem that opens no window.
#include "help_shortcut/install_help_shortcut.h"
#include "InstallSupport/library_search.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int showCommand) {
    RestrictLibrarySearchToSystem();
    return AddHelpShortcutMain(instance, previous, GetCommandLineW(), showCommand);
}
