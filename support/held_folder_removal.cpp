// Removing a folder through the handle it is held by, and what every removal judges first.
#include "InstallSupportPrivate/folder_judgements.h"

#include "InstallSupportProgramInterface/held_folders.h"
#include "InstallSupportProgramInterface/owned_text.h"

void TellKept(OperationRun& run, const WCHAR* path, unsigned long reason, CodeKind kind) {
    run.ReportFolder(OperationEvent::FolderKept, path, reason, kind);
}

bool IsSystemFolder(OperationRun& run, const WCHAR* folder, const SystemFolders& systemFolders) {
    const bool system = systemFolders.Contains(folder);
    if (system) run.ReportFolder(OperationEvent::SystemFolderKept, folder);
    return system;
}

bool ShellShowsItEmpty(OperationRun& run, ShellDesktop& shell, const PathCopy& copy,
                       const WCHAR* path, FolderRemoval& kept) {
    const int listed = ShellListsNothing(run, shell, path, copy);
    if (listed == 0) return true;
    if (listed == ERROR_FILE_EXISTS) {
        TellKept(run, path, ERROR_FILE_EXISTS, CodeKind::Win32Error);
        kept = {FolderOutcome::NotEmpty};
    } else {
        kept = {FolderOutcome::Unlisted, listed};
    }
    return false;
}

bool RemoveHeldFolderIfEmpty(HeldFolders& held, HeldSystemFolders& systemFolders) {
    if (held.Depth() == 0) return false;
    OperationRun& run = held.Run();
    const WCHAR* path = held.InnermostPath();
    if (IsSystemFolder(run, path, systemFolders.Folders())) return false;
    FolderRemoval kept{FolderOutcome::NotEmpty};
    if (!ShellShowsItEmpty(run, systemFolders.Desktop(), kStringPathCopy, path, kept)) return false;
    // Through the handle held since the folder was judged, never by its name again.
    OwnedString removed(JoinTexts({path}));
    if (!held.RemoveInnermost()) return false;  // reported
    run.ReportFolder(OperationEvent::FolderRemoved, removed.get());
    return true;
}
