// AddHelpShortcut: creates the help shortcut of the installation the program lies in.
#pragma once

#include "help_shortcut/install_root.h"
#include "help_shortcut/trace_line.h"
#include "platform/win32.h"

// Creates the help shortcut for the installation root and the Start Menu folder name, in the
// all-users Programs folder for an administrator, the user's own otherwise, with the revision
// of the running program's release information (none when it is missing, which is not
// created). Once the link is saved, removes this installation's other help links
// (help_links.h) with the folders they leave empty. A root that is not absolute
// (install_root.h) writes nothing. 0, always.
int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder);

// The installer's whole run, as the program and the custom action make it, traced as
// "AddHelpShortcut" (to sink as well): the root is taken or refused (AcceptInstallRoot), the
// folder name read from the release information below it, and the shortcut installed with
// that release information's revision.
void AddHelpShortcutFor(const WCHAR* root, RootSource source, TraceSink sink);

// The program's wide main function: AddHelpShortcutFor the root of the program's own path. Its arguments
// are not used (the command line is not read). 0, the exit status, always.
int AddHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                        int showCommand);
