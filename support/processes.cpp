#include "InstallSupport/processes.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

// PROCESS_ALL_ACCESS as the platform's headers defined it before Windows Vista; later
// headers give a wider mask, which older systems refuse.
constexpr DWORD kProcessAllAccessLegacy = 0x1F0FFF;

constexpr int kMaxReadings = 30;
constexpr DWORD kReadingInterval = 1000;

// CreateProcessW may write into the command line it is given, so it gets a copy of the
// caller's text in memory of its own; null stays null.
OwnedString WritableCopy(const WCHAR* text) {
    if (!text) return OwnedString();
    return JoinTexts({text});
}

bool NameContains(const WCHAR* exeFile, WideView text) {
    return WideView(exeFile).find(text) != WideView::npos;
}

// Starts a hidden program from its command line alone, inheriting the caller's handles.
bool StartHidden(const WCHAR* commandLine, DWORD creationFlags, OwnedProcessInformation& started) {
    OwnedString writable(WritableCopy(commandLine));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION created{};
    const bool ok = CreateProcessW(nullptr, writable.get(), nullptr, nullptr, TRUE, creationFlags,
                                   nullptr, nullptr, &startup, &created) != 0;
    started = OwnedProcessInformation(created);
    return ok;
}

}  // namespace

int TerminateProcessesByName(const WCHAR* text) {
    // Every file name contains the empty text: taken literally it would end every process
    // the caller may open.
    if (TextLength(text) == 0) return 1;
    int result = 1;
    const DWORD self = GetCurrentProcessId();
    OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;

    const WideView wanted(text);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) continue;
        if (!NameContains(entry.szExeFile, wanted)) continue;
        OwnedHandle process(OpenProcess(kProcessAllAccessLegacy, FALSE, entry.th32ProcessID));
        if (!process) continue;
        if (!TerminateProcess(process.get(), 0)) result = 0;
    }
    return result;
}

int RunProgramWithTimeout(const WCHAR* applicationName, const WCHAR* commandLine, WORD showState,
                          int noWait) {
    OwnedString writable(WritableCopy(commandLine));
    WCHAR desktop[1] = {0};
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showState;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(applicationName, writable.get(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &created))
        return 0;
    OwnedProcessInformation started(created);

    if (noWait == 1) return 0;
    for (int readings = 0;;) {
        // A reading that fails tells nothing, so it counts as still running.
        DWORD exitCode = STILL_ACTIVE;
        GetExitCodeProcess(started.process.get(), &exitCode);
        ++readings;
        Sleep(kReadingInterval);
        if (readings >= kMaxReadings) {
            TerminateProcess(started.process.get(), 0);
            break;
        }
        if (exitCode != STILL_ACTIVE) break;
    }
    // Once waited on, the process handle goes before the thread's.
    started.process.reset();
    return 0;
}

int ShellExecuteAndWait(const WCHAR* file, const WCHAR* parameters, WORD showState) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    // No error box: the shell would show one for a program that cannot be started, and the
    // caller would wait until someone closed it.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = file;
    execute.lpParameters = parameters;
    execute.nShow = showState;
    BOOL result = ShellExecuteExW(&execute);
    if (!result) return 0;
    OwnedHandle process(execute.hProcess);
    if (process) WaitForSingleObject(process.get(), INFINITE);
    return result;
}

int ShellOpen(const WCHAR* file, const WCHAR* parameters, WORD showState) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = TEXT("open");
    execute.lpFile = file;
    execute.lpParameters = parameters;
    execute.nShow = showState;
    return ShellExecuteExW(&execute);
}

int RunHiddenAndWait(const WCHAR* commandLine) {
    OwnedProcessInformation started;
    if (!StartHidden(commandLine, 0, started)) return -1;
    WaitForSingleObject(started.process.get(), INFINITE);
    started.thread.reset();
    return CloseHandle(started.process.release());
}

int RunHiddenNoWait(const WCHAR* commandLine) {
    OwnedProcessInformation started;
    if (!StartHidden(commandLine, CREATE_NEW_PROCESS_GROUP, started)) return -1;
    started.thread.reset();
    return CloseHandle(started.process.release());
}
