// AddHelpShortcut: creates the help shortcut of the installation the program lies in.
#pragma once

#include "help_shortcut/install_root.h"
#include "help_shortcut/trace_line.h"
#include "InstallSupport/platform/win32.h"

class ProgramRun;

// Creates the help shortcut for the installation root, the Start Menu folder name and the
// revision (release information values; null when none is to be used: nothing is written),
// in the all-users Programs folder for an administrator, the user's own otherwise, which is
// asked for once. Once the link is saved, removes this installation's other help links
// (help_links.h) with the folders they leave empty. A root that is not absolute
// (install_root.h) writes nothing. Traced in run. 0, always.
int InstallHelpShortcut(ProgramRun& run, const WCHAR* root, const WCHAR* folder,
                        const WCHAR* revision);

// The installer's whole run, as the program and the custom action make it, traced as
// "AddHelpShortcut" (to sink as well): the root is taken or refused (AcceptInstallRoot), the
// folder name and the revision taken from one read of the release information below it (none
// when it is missing, which is not created), and the shortcut installed.
void AddHelpShortcutFor(const WCHAR* root, RootSource source, TraceSink sink);

// The program's wide main function: AddHelpShortcutFor the root of the program's own path.
// Its arguments are not used (the command line is not read). 0, the exit status, always.
int AddHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                        int showCommand);
