// AddHelpShortcut: creates the help shortcut of the installation the program lies in.
#pragma once

#include "platform/win32.h"

// Creates the help shortcut for the installation root, the Start Menu folder name and the
// revision (release information values; null when none is to be used: nothing is written),
// in the all-users Programs folder for an administrator, the user's own otherwise, which is
// asked for once. Once the link is saved, removes this installation's other help links
// (help_links.h) with the folders they leave empty. 0, always.
int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder, const WCHAR* revision);

// The program's wide main function: finds the installation from the program's own path and
// the folder name and the revision from one read of its release information (none when it is
// missing, which is not created), and installs the shortcut. Its arguments
// are not used (the command line is not read). 0, the exit status, always.
int AddHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                        int showCommand);
