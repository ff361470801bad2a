// AddHelpShortcut: creates the help shortcut of the installation the program lies in.
#pragma once

#include "platform/win32.h"

// Creates the help shortcut for the installation root and the Start Menu folder name, in the
// all-users Programs folder for an administrator, the user's own otherwise. 0, always.
int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder);

// The program's wide main function: finds the installation from the program's own path and
// the folder name from its release information, and installs the shortcut. Its arguments
// are not used (the command line is not read). 0, the exit status, always.
int AddHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                        int showCommand);
