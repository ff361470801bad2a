#include "help_shortcut/install_help_shortcut.h"

#include "help_shortcut/help_shortcut.h"
#include "support/internal/holders.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder) {
    // A root with a trailing backslash (a drive root, C:\) loses it before the directory is
    // joined on, unless it is the drive root itself, which keeps it.
    OwnedString trimmedRoot(JoinStrings(1, root));
    PathRemoveBackslashW(trimmedRoot.get());
    OwnedString targetDirectory(JoinStrings(2, trimmedRoot.get(), HelpViewerDirectory));
    trimmedRoot.reset();

    OwnedString iconPath(JoinStrings(2, root, HelpViewerIcon));
    OwnedString subfolder(ComposeHelpSubfolder(folder));
    AddProgramsShortcutWithRevision(targetDirectory.get(), HelpViewerFile, nullptr,
                                    iconPath.get(), HelpWorkingDirectory, subfolder.get(),
                                    HelpLinkName, HelpLinkDescription, SW_SHOWNORMAL);
    return 0;
}

int AddHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int rootCapacity = GetInstallRoot(nullptr, 0);
    OwnedString root(AllocateString(static_cast<std::size_t>(rootCapacity)));
    GetInstallRoot(root.get(), rootCapacity);

    int folderCapacity = GetStartMenuFolderName();
    OwnedString folder(AllocateString(static_cast<std::size_t>(folderCapacity)));
    GetStartMenuFolderName(folder.addressof());

    InstallHelpShortcut(root.get(), folder.get());
    return 0;
}
