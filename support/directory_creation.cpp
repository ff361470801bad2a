#include "InstallSupport/directory_creation.h"

#include "InstallSupportPrivate/directory_creation.h"

#include "InstallSupport/file_contents.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/path_trimming.h"

namespace {

// The parents first, then the directory. The run hears of every directory created (by
// its path without a trailing separator) and of the failure to create the deepest one, for
// which the failures of its parents are the reason; an existing directory is no failure.
void CreateDirectoryAndParents(OperationRun& run, const WCHAR* path, bool deepest) {
    OwnedString parent(JoinTexts({path}));
    StripLastComponent(parent.get());
    if (WideView(parent.get()) != WideView(path))
        CreateDirectoryAndParents(run, parent.get(), false);
    if (CreateDirectoryW(path, nullptr)) {
        run.ReportFolder(OperationEvent::FolderCreated, path);
    } else if (deepest && GetLastError() != ERROR_ALREADY_EXISTS) {
        run.ReportLastError("CreateDirectoryW");
    }
}

}  // namespace

int CreateDirectoryChain(OperationRun& run, const WCHAR* path) {
    CreateDirectoryAndParents(run, path, true);
    return 0;
}

int CreateDirectoryChain(const WCHAR* path) {
    OperationRun silent;
    return CreateDirectoryChain(silent, path);
}

int EnsureDirectory(const WCHAR* path) {
    if (FileExists(path)) return 1;
    return CreateDirectoryW(path, nullptr);
}
