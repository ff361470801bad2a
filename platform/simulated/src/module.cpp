// The running program: its path and command line.
#include <cstdlib>
#include <string>

#include "simulated/machine.h"
#include "simulated/module.h"

namespace {

struct Program {
    std::u16string modulePath = sim::kDefaultModulePath;
    std::u16string commandLine = u"program.exe";
};

Program& State() {
    static Program program;
    return program;
}

const bool registered = [] {
    sim::OnReset([] { State() = Program{}; });
    return true;
}();

}  // namespace

namespace sim {
void SetModulePath(std::u16string path) { State().modulePath = std::move(path); }
void SetCommandLine(std::u16string commandLine) { State().commandLine = std::move(commandLine); }
}  // namespace sim

// As on Windows since XP: a path that does not fit is cut to size - 1 characters and
// terminated, and the result is then the full size with ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
    if (sim::Enter("GetModuleFileNameW")) return 0;
    const auto& path = State().modulePath;
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        path.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

LPWSTR WINAPI GetCommandLineW() { return State().commandLine.data(); }

void WINAPI ExitProcess(UINT exitCode) { std::exit(static_cast<int>(exitCode)); }
