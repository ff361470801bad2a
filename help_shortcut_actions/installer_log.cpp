#include "help_shortcut_actions/installer_log.h"

#include "InstallSupportProgramInterface/owned_text.h"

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
    // The installer formats a message's text, field values included: [name] would show a
    // property's value and {...} may vanish. Each of the four characters is written as its
    // escape, [\c], which shows the character itself.
    WCHAR text[kTraceLineCapacity * 4];
    std::size_t length = 0;
    for (const WCHAR* at = line; *at && length + 5 <= sizeof text / sizeof text[0]; ++at) {
        const WCHAR c = *at;
        if (c == '[' || c == ']' || c == '{' || c == '}') {
            text[length++] = '[';
            text[length++] = '\\';
            text[length++] = c;
            text[length++] = ']';
        } else {
            text[length++] = c;
        }
    }
    text[length] = 0;
    OwnedRecord record(MsiCreateRecord(0));
    if (!record.get() || MsiRecordSetStringW(record.get(), 0, text) != ERROR_SUCCESS) return;
    MsiProcessMessage(log.install_, INSTALLMESSAGE_INFO, record.get());
}
