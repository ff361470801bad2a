#include "help_shortcut/remove_help_shortcut.h"

#include "help_shortcut/help_shortcut.h"
#include "support/internal/holders.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

int RemoveHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // The folder name is the empty text when the release information has none; the Help
    // folder is then "\" "" "\Help\", right below the Programs folder.
    OwnedString folder(AllocateString(static_cast<std::size_t>(GetStartMenuFolderName())));
    GetStartMenuFolderName(folder.addressof());
    OwnedString subfolder(ComposeHelpSubfolder(folder.get()));

    // The order matters: the Help folder is looked at once the link is gone, and the product
    // folder once the Help folder had its turn. No result changes what comes next.
    DeleteProgramsShortcutWithRevision(subfolder.get(), HelpLinkName);
    RemoveProgramsPathIfEmpty(subfolder.get());
    RemoveProgramsFolderIfEmpty(folder.get());
    return 0;
}
