// RemoveHelpShortcut: takes the help shortcut of the installation the program lies in out of
// the Start Menu again, with the folders it leaves empty.
#pragma once

#include "platform/win32.h"

// The program's wide main function: reads the Start Menu folder name from the installation's
// release information, deletes the help link (by the installation's revision), then removes
// the Help folder and after it the product's folder, each only when the shell lists nothing in
// it. Its arguments are not used (the command line is not read). 0, the exit status, always.
int RemoveHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                           int showCommand);
