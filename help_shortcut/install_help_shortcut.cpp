#include "help_shortcut/install_help_shortcut.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/trace.h"
#include "support/internal/holders.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

namespace {

// A drive's absolute path (X:\...) or a network one (\\server\share...). Anything else would
// have the link target a place relative to the current drive or directory, which any user
// may be able to create.
bool IsAbsoluteRoot(const WCHAR* root) {
    if (!root) return false;
    const auto letter = static_cast<WCHAR>(root[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && root[1] == ':' && root[2] == '\\') return true;
    return root[0] == '\\' && root[1] == '\\' && root[2] != 0 && root[2] != '\\';
}

}  // namespace

int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder) {
    if (!IsAbsoluteRoot(root)) {
        Say(TEXT("refused the installation root, which is not an absolute path; nothing is "
                 "written:"),
            root);
        return 0;
    }
    OwnedString revision(TakeTracedValue(GetShortcutRevision, HelpRevisionAttribute));
    if (!revision.get()) return 0;

    // A root with a trailing backslash (a drive root, C:\) loses it before the directory is
    // joined on, unless it is the drive root itself, which keeps it.
    OwnedString trimmedRoot(JoinStrings(1, root));
    PathRemoveBackslashW(trimmedRoot.get());
    OwnedString targetDirectory(JoinStrings(2, trimmedRoot.get(), HelpViewerDirectory));
    trimmedRoot.reset();

    OwnedString iconPath(JoinStrings(2, root, HelpViewerIcon));
    OwnedString subfolder(ComposeHelpSubfolder(folder));
    AddProgramsShortcut(targetDirectory.get(), HelpViewerFile, nullptr, iconPath.get(),
                        HelpWorkingDirectory, subfolder.get(), HelpLinkName,
                        HelpLinkDescription, SW_SHOWNORMAL, revision.get());
    return 0;
}

int AddHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    ProgramRun run(TEXT("AddHelpShortcut"));
    // Without the program's path there is no installation to make a shortcut for.
    OwnedString root(TakeTracedInstallRoot());
    if (!root.get()) return 0;
    OwnedString folder(TakeTracedValue(GetStartMenuFolderName, HelpFolderAttribute));
    if (!folder.get()) return 0;
    InstallHelpShortcut(root.get(), folder.get());
    return 0;
}
