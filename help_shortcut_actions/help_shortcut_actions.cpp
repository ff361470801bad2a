#include "help_shortcut_actions/help_shortcut_actions.h"

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "help_shortcut_actions/installer_log.h"

UINT WINAPI AddHelpShortcut(MSIHANDLE install) {
    InstallerLog log(install);
    OwnedString root(TakeCustomActionData(install));
    AddHelpShortcutFor(root.get(), RootSource::CustomActionData, log.Sink());
    return ERROR_SUCCESS;
}

UINT WINAPI RemoveHelpShortcut(MSIHANDLE install) {
    InstallerLog log(install);
    OwnedString root(TakeCustomActionData(install));
    RemoveHelpShortcutFor(root.get(), RootSource::CustomActionData, log.Sink());
    return ERROR_SUCCESS;
}
