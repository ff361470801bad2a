// AddHelpShortcut: creates the help shortcut of the installation the program lies in.
#pragma once

#include "platform/win32.h"

// Creates the help shortcut for the installation root and the Start Menu folder name, in the
// all-users Programs folder for an administrator, the user's own otherwise, with the revision
// of the running program's release information (none when it is missing, which is not
// created). Once the link is saved, removes this installation's other help links
// (help_links.h) with the folders they leave empty. 0, always.
int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder);

// The program's wide main function: finds the installation from the program's own path and
// the folder name from its release information, and installs the shortcut. Its arguments
// are not used (the command line is not read). 0, the exit status, always.
int AddHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                        int showCommand);
