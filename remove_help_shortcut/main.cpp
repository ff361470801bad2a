// RemoveHelpShortcut: takes the help shortcut of an installed suite out of the Start Menu
// again, then removes its Help folder and the product's folder, each only when the shell
// lists nothing in it. It opens no window, reads no arguments, shows nothing and always ends
// with exit status 0; all of its work is done by the InstallSupport library.
#include "platform/win32.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // The product's Start Menu folder name, the empty text when the release information has
    // none, and the Help folder below it: \folder\Help\ .
    WCHAR* folderName = AllocateString(static_cast<std::size_t>(GetStartMenuFolderName()));
    GetStartMenuFolderName(&folderName);
    WCHAR* relativePath = JoinStrings(3, TEXT("\\"), folderName, TEXT("\\Help\\"));

    // The order matters: the Help folder is looked at once the link is gone, and the product
    // folder once the Help folder had its turn. No result changes what comes next.
    DeleteProgramsShortcutWithRevision(relativePath, TEXT("TALVO Help"));
    RemoveProgramsPathIfEmpty(relativePath);
    RemoveProgramsFolderIfEmpty(folderName);

    ReleaseString(relativePath);
    ReleaseString(folderName);
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    return wWinMain(instance, nullptr, GetCommandLineW(), show);
}
