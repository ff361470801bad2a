// Removing the folders deleted links leave empty, by their names: the published removal and
// pruning, below the Programs folder or anywhere. The held removal is held_folder_removal.cpp.
#include <cerrno>

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/programs_paths.h"
#include "InstallSupportProgramInterface/reparse_points.h"
#include "InstallSupportPrivate/folder_judgements.h"
#include "InstallSupportPrivate/shell_listing.h"
#include "InstallSupportProgramInterface/system_folders.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"

namespace {

// SysAllocString's copy of the path for the shell's parse, as the published removal's interface
// says.
WCHAR* MakeBstrCopy(const WCHAR* path) { return SysAllocString(path); }
void ReleaseBstrCopy(WCHAR* copy) { SysFreeString(copy); }
const PathCopy kBstrPathCopy = {MakeBstrCopy, ReleaseBstrCopy, "SysAllocString"};

// One of the system's own folders, by asking the shell now.
bool IsSystemFolder(OperationRun& run, const WCHAR* folder) {
    SystemFolders now;
    now.Ask();
    return IsSystemFolder(run, folder, now);
}

}  // namespace

// A system folder, and a folder with a reparse point on its way below the Programs folder, is
// kept: removing through a link removes what it leads to (_wrmdir does so under Wine).
FolderRemoval RemoveFolderIfEmptyIn(OperationRun& run, const WCHAR* programs, const WCHAR* folder) {
    if (IsSystemFolder(run, folder) || !NoReparsePointBelow(run, programs, folder))
        return {FolderOutcome::Kept};
    return RemoveFolderIfShellEmpty(run, folder);
}

FolderRemoval RemoveFolderIfShellEmpty(OperationRun& run, const WCHAR* path) {
    if (!PathFileExistsW(path)) {
        TellKept(run, path, static_cast<unsigned long>(E_FAIL), CodeKind::HResult);
        return {FolderOutcome::Missing};
    }
    FolderRemoval kept{FolderOutcome::NotEmpty};
    {
        // Everything the listing obtained goes back before the folder is removed.
        ShellDesktop shell;
        if (!ShellShowsItEmpty(run, shell, kBstrPathCopy, path, kept)) return kept;
    }
    if (_wrmdir(path) != 0) {
        run.ReportFailure("_wrmdir", static_cast<unsigned long>(errno), CodeKind::Errno);
        return {FolderOutcome::RemovalFailed};
    }
    run.ReportFolder(OperationEvent::FolderRemoved, path);
    return {FolderOutcome::Removed};
}

int RemoveFolderIfEmpty(const WCHAR* path) {
    OperationRun silent;
    const FolderRemoval removal = RemoveFolderIfShellEmpty(silent, path);
    switch (removal.outcome) {
        case FolderOutcome::Missing:
            return E_FAIL;
        case FolderOutcome::NotEmpty:
            return ERROR_FILE_EXISTS;
        case FolderOutcome::Unlisted:
            return removal.listingFailure;
        case FolderOutcome::Kept:
            return ERROR_ACCESS_DENIED;
        case FolderOutcome::Removed:
        case FolderOutcome::RemovalFailed:
            break;
    }
    return 0;  // the removal was attempted
}

// Only a folder strictly below the Programs folder is ever removed: not the Programs folder
// itself (an empty or all-backslash relative path), and not a sibling of it (a relative path
// that does not begin with a backslash).
int RemoveProgramsPathIfEmptyIn(OperationRun& run, const WCHAR* programs,
                                const WCHAR* relativePath) {
    OwnedString folder(ComposeFolderInPrograms(run, programs, relativePath));
    if (folder) RemoveFolderIfEmptyIn(run, programs, folder.get());
    return 0;
}

int RemoveProgramsPathIfEmpty(const WCHAR* relativePath) {
    OwnedString programs(QueryProgramsFolder());
    OperationRun silent;
    return RemoveProgramsPathIfEmptyIn(silent, programs.get(), relativePath);
}

// Nothing is removed when there is no Programs folder, when the folder name is empty (there
// is no product folder to prune, and the Programs folder itself stays), or when the creating
// side would refuse the folder (programs_paths.h: it could lead out, or is too long).
int RemoveProgramsFolderIfEmptyIn(OperationRun& run, const WCHAR* programs,
                                  const WCHAR* folderName) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return 0;
    OwnedString relative(JoinTexts({TEXT("\\"), folderName}));
    OwnedString folder(ComposeFolderInPrograms(run, programs, relative.get()));
    if (!folder) return 0;

    // A folder name of several components ("Suite\Product") has the installer create each
    // of them; they go the same way, deepest first, each only once the one below it was
    // removed and when the shell lists nothing in it. The Programs folder itself stays.
    // The Programs folder is followed by a backslash and a component that is not one, so the
    // first two walks back below always stop before reaching it (end > programsLength is
    // never false there); only the third can reach it, and ends the pruning.
    WCHAR* path = folder.get();
    while (RemoveFolderIfEmptyIn(run, programs, path).outcome == FolderOutcome::Removed) {
        std::size_t end = TextLength(path);
        while (end > programsLength && path[end - 1] == '\\') --end;
        while (end > programsLength && path[end - 1] != '\\') --end;
        while (end > programsLength && path[end - 1] == '\\') --end;
        if (end <= programsLength) break;
        path[end] = 0;
    }
    return 0;
}

// The same choice of Programs folder as GetProgramsFolder, made directly: one administrator
// test and one request to the shell, without the size query.
int RemoveProgramsFolderIfEmpty(const WCHAR* folderName) {
    OperationRun silent;
    OwnedString programs(TakeProgramsFolder(silent));
    return RemoveProgramsFolderIfEmptyIn(silent, programs.get(), folderName);
}
