// HelpShortcutActions.dll: the two programs as DLL custom actions of a Windows Installer
// package, exported by these names (HelpShortcutActions.def). Each does what its program
// does, with the same checks and trace, for the installation root in the session's
// CustomActionData rather than the one of its own path, and writes every trace line into the
// installer's log as well. Both return ERROR_SUCCESS whatever happened: a help link is not
// worth failing an installation or blocking an uninstallation for.
#pragma once

#include "help_shortcut_actions/installer_session.h"

extern "C" {
UINT WINAPI AddHelpShortcut(MSIHANDLE install);
UINT WINAPI RemoveHelpShortcut(MSIHANDLE install);
}
