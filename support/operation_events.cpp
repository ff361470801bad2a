#include "InstallSupportProgramInterface/operation_events.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"

void OperationRun::ReportFolder(OperationEvent event, const WCHAR* path, unsigned long code,
                                CodeKind kind) {
    if (!Observed()) return;
    OwnedString shown(JoinTexts({path}));
    PathRemoveBackslashW(shown.get());
    ReportOperation({event, shown.get(), nullptr, code, kind});
}

void OperationRun::ReportLastError(const char* call, const WCHAR* path) {
    if (!Observed()) return;
    const DWORD error = GetLastError();
    ReportOperation({OperationEvent::PlatformFailure, path, call, error, CodeKind::Win32Error});
    // The caller may still read the error after reporting it.
    SetLastError(error);
}
