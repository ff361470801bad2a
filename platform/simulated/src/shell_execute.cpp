// The shell's execution of files.
#include "file_tree.h"
#include "process_table.h"
#include "simulated/machine.h"
#include "simulated/shell_execute.h"

namespace sim::shell {
namespace {

// Records calls of ShellExecuteExW in a log that a reset empties, and plays each call out on the
// simulated files and programs. The entry is made before the checks, so failed calls are logged as
// well, except one with null info. A file that is a known program is started and its process id
// added to the entry; folders and other files simply succeed.
std::vector<Execution>& Log() {
    static std::vector<Execution> log;
    return log;
}

const bool registered = [] {
    OnReset([] { Log().clear(); });
    return true;
}();

// Keeps a null string apart from an empty one in the log.
std::optional<std::u16string> TextOf(LPCWSTR text) {
    if (!text) return std::nullopt;
    return std::u16string(text);
}

}  // namespace

const std::vector<Execution>& Executions() { return Log(); }

}  // namespace sim::shell

BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
    if (!info) return FALSE;
    sim::shell::Execution execution;
    execution.cbSize = info->cbSize;
    execution.mask = info->fMask;
    execution.window = info->hwnd != nullptr;
    execution.verb = sim::shell::TextOf(info->lpVerb);
    execution.file = sim::shell::TextOf(info->lpFile);
    execution.parameters = sim::shell::TextOf(info->lpParameters);
    execution.directory = sim::shell::TextOf(info->lpDirectory);
    execution.show = info->nShow;
    auto& log = sim::shell::Log();
    log.push_back(execution);

    auto fail = [info](DWORD error, int shellError) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(shellError));
        SetLastError(error);
        return FALSE;
    };
    if (sim::Enter("ShellExecuteExW")) return fail(GetLastError(), SE_ERR_FNF);
    // A record of another size is refused.
    if (info->cbSize != sizeof(SHELLEXECUTEINFOW)) return fail(ERROR_ACCESS_DENIED, 0);
    // Cleared early, so that a failure, a folder or a document leaves no stale handle.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = nullptr;
    if (!info->lpFile || !*info->lpFile) return fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);

    std::u16string file = info->lpFile;
    auto parsed = sim::fs::Parse(file);
    auto node = parsed.valid ? sim::fs::Find(parsed) : nullptr;
    // Only the last part is searched for a dot: C:\v1.0\tool is retried as tool.exe,
    // C:\v1\tool.txt is not. Without a backslash, npos + 1 wraps to 0 and the whole name is
    // searched.
    if (!node && file.find(u'.', file.find_last_of(u'\\') + 1) == std::u16string::npos) {
        file += u".exe";  // the shell tries a program of that name
        parsed = sim::fs::Parse(file);
        node = parsed.valid ? sim::fs::Find(parsed) : nullptr;
    }
    if (!node) {
        bool noPath = parsed.valid && sim::fs::MissingError(parsed) == ERROR_PATH_NOT_FOUND;
        return noPath ? fail(ERROR_PATH_NOT_FOUND, SE_ERR_PNF)
                      : fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(33));  // above 32: done
    DWORD why = 0;
    if (node->directory) return TRUE;  // a folder opens in a window of the shell
    auto program = sim::proc::FindProgram(file, &why);
    if (!program) return TRUE;  // a document, taken by its associated program
    const bool handBack = (info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0;
    auto started = sim::proc::Start(*program, handBack, false);
    // The last entry is this call's, pushed above.
    log.back().processId = started.processId;
    log.back().handedBack = handBack;
    if (handBack) info->hProcess = started.process;
    return TRUE;
}
