#include "help_shortcut_actions/installer_log.h"

#include "support/internal/owned_text.h"

namespace {

// A record of the installer's, closed when its owner ends; 0 is no record.
struct RecordTraits {
    using Held = MSIHANDLE;
    static Held Empty() { return 0; }
    static bool IsEmpty(Held held) { return held == 0; }
    static void Release(Held held) { MsiCloseHandle(held); }
};
using OwnedRecord = UniqueOwner<RecordTraits>;

}  // namespace

OwnedString TakeCustomActionData(MSIHANDLE install) {
    // MsiGetPropertyW counts without the terminator; the fill convention with it.
    return TakeText([install](WCHAR* buffer, int capacity) {
        DWORD size = buffer ? static_cast<DWORD>(capacity) : 0;
        const UINT result = MsiGetPropertyW(install, TEXT("CustomActionData"), buffer, &size);
        if (result == ERROR_SUCCESS) return buffer ? 0 : static_cast<int>(size) + 1;
        if (result == ERROR_MORE_DATA) return static_cast<int>(size) + 1;
        return -1;
    });
}

void InstallerLog::Write(void* context, const WCHAR* line) {
    const auto& log = *static_cast<const InstallerLog*>(context);
    OwnedRecord record(MsiCreateRecord(1));
    if (!record.get()) return;
    if (MsiRecordSetStringW(record.get(), 0, TEXT("[1]")) != ERROR_SUCCESS ||
        MsiRecordSetStringW(record.get(), 1, line) != ERROR_SUCCESS)
        return;
    MsiProcessMessage(log.install_, INSTALLMESSAGE_INFO, record.get());
}
