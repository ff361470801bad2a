#include "support/internal/operation_events.h"

namespace {

OperationObserver observer = nullptr;

}  // namespace

OperationObserver SetOperationObserver(OperationObserver next) {
    OperationObserver previous = observer;
    observer = next;
    return previous;
}

bool OperationObserved() { return observer != nullptr; }

void ReportOperation(const OperationReport& report) {
    if (observer) observer(report);
}

void ReportLastError(const char* call) {
    if (!observer) return;
    const DWORD error = GetLastError();
    ReportFailure(call, error, CodeKind::Win32Error);
    // The caller may still read the error after reporting it.
    SetLastError(error);
}
