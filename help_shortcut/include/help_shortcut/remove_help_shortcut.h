// RemoveHelpShortcut: takes the help shortcut of the installation the program lies in out of
// the Start Menu again, with the folders it leaves empty.
#pragma once

#include "help_shortcut/install_root.h"
#include "help_shortcut/trace_line.h"
#include "InstallSupport/platform/win32.h"

// The remover's whole run, as the program and the custom action make it, traced as
// "RemoveHelpShortcut" (to sink as well), once the root is taken (AcceptInstallRoot; a root
// refused removes nothing). When the installation's release information is there,
// reads the Start Menu folder name and the revision, deletes the link they compose when it is
// this installation's (or no link at all), then removes the Help folder and after it the
// product's folder, each only when the shell lists nothing in it. Then, whatever the release
// information gave, searches the Programs folder for this installation's other help links
// (help_links.h) and takes them away with the folders they leave empty.
void RemoveHelpShortcutFor(const WCHAR* root, RootSource source, TraceSink sink);

// The program's wide main function: RemoveHelpShortcutFor the root of the program's own path.
// Its arguments are not used (the command line is not read). 0, the exit status, always.
int RemoveHelpShortcutMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                           int showCommand);
