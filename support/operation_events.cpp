#include "InstallSupportProgramInterface/operation_events.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"

namespace {

OperationObserver observer;

}  // namespace

OperationObserver SetOperationObserver(OperationObserver next) {
    const OperationObserver previous = observer;
    observer = next;
    return previous;
}

OperationObserver CurrentOperationObserver() { return observer; }

void ReportOperation(const OperationReport& report) {
    if (observer.handler) observer.handler(observer.context, report);
}

void ReportFolder(OperationEvent event, const WCHAR* path, unsigned long code, CodeKind kind) {
    if (!observer.handler) return;
    OwnedString shown(JoinTexts({path}));
    PathRemoveBackslashW(shown.get());
    ReportOperation({event, shown.get(), nullptr, code, kind});
}

void ReportLastError(const char* call, const WCHAR* path) {
    if (!observer.handler) return;
    const DWORD error = GetLastError();
    ReportOperation({OperationEvent::PlatformFailure, path, call, error, CodeKind::Win32Error});
    // The caller may still read the error after reporting it.
    SetLastError(error);
}
