// The shell's execution of files: a program file is started as a new process, any other
// existing file counts as opened by the program associated with it, which is not simulated
// (no process is handed back, as when a running program takes the file).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulated/processes.h"
#include "simulated/registry.h"
#include "simulated/types.h"

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW info);

namespace sim::shell {

// One ShellExecuteExW call, the record as the program filled it.
struct Execution {
    DWORD cbSize = 0;
    ULONG mask = 0;
    bool window = false;
    std::optional<std::u16string> verb;
    std::optional<std::u16string> file;
    std::optional<std::u16string> parameters;
    std::optional<std::u16string> directory;
    int show = 0;
    DWORD processId = 0;      // a program started, else 0
    bool handedBack = false;  // its handle given to the caller
};
const std::vector<Execution>& Executions();

}  // namespace sim::shell
