// RemoveHelpShortcut.exe: deletes the Start Menu shortcut of the installed suite's help viewer
// and prunes the folders it leaves empty. A program of the graphical subsystem that opens no
// window.
#include "help_shortcut/remove_help_shortcut.h"
#include "InstallSupport/library_search.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    RestrictLibrarySearchToSystem();
    return RemoveHelpShortcutMain(instance, nullptr, GetCommandLineW(), showCommand);
}
