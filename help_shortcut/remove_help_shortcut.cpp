#include "help_shortcut/remove_help_shortcut.h"

#include "help_shortcut/help_shortcut.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

int RemoveHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // The folder name is the empty text when the release information has none; the Help
    // folder is then "\" "" "\Help\", right below the Programs folder.
    WCHAR* folder = AllocateString(static_cast<std::size_t>(GetStartMenuFolderName()));
    GetStartMenuFolderName(&folder);
    WCHAR* subfolder = ComposeHelpSubfolder(folder);

    // The order matters: the Help folder is looked at once the link is gone, and the product
    // folder once the Help folder had its turn. No result changes what comes next.
    DeleteProgramsShortcutWithRevision(subfolder, HelpLinkName);
    RemoveProgramsPathIfEmpty(subfolder);
    RemoveProgramsFolderIfEmpty(folder);

    ReleaseString(subfolder);
    ReleaseString(folder);
    return 0;
}
