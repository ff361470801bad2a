// Processes: a table of running programs, snapshots of it, starting programs, their exit
// codes over (simulated) time, waiting for them and ending them.
//
// A program can only be started from a file that a test installed as a program
// (sim::proc::InstallProgram); it then runs as its behaviour says. Process and thread handles
// are kernel handles of the generic table (the "handle" account) and close with CloseHandle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulated/files.h"
#include "simulated/security.h"
#include "simulated/types.h"

#define TH32CS_SNAPPROCESS 0x00000002
#define STILL_ACTIVE 259
#define STARTF_USESHOWWINDOW 0x00000001
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_PROCESS_GROUP 0x00000200

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define PROCESS_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

#define ERROR_NO_MORE_FILES 18L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_NOACCESS 998L

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

DWORD WINAPI GetCurrentProcessId();
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL WINAPI Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL WINAPI Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);
HANDLE WINAPI OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode);
BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                           LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                           DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                           LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// For process and thread handles: signalled once the process has ended. A finite wait moves
// the clock by the time waited; an endless wait for a process that never ends stops the test
// program, as nothing in the simulated machine could end it.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);

namespace sim::proc {

// How a program runs once started: for that many milliseconds of the clock and then ends
// with the exit code, or (no time) until it is terminated.
struct Behaviour {
    std::optional<ULONGLONG> runsFor;
    DWORD exitCode = 0;
};

// A program file at the path (written into the file tree) that can be started.
void InstallProgram(std::u16string_view path, Behaviour behaviour = {});

// A process already running, from now on, as the image at the path (no file needed).
DWORD AddProcess(std::u16string_view imagePath, Behaviour behaviour = {});

// The calling program's own process. Its image is the default program path until changed.
DWORD CurrentProcessId();
void SetCurrentImage(std::u16string_view imagePath);

// OpenProcess on the process is refused (ERROR_ACCESS_DENIED); so it is for the system
// process (identifier 4) of a fresh machine.
void RefuseOpen(DWORD processId);
// TerminateProcess on the process fails (ERROR_ACCESS_DENIED) and the process runs on.
void RefuseTerminate(DWORD processId);

struct ProcessState {
    std::u16string image;
    bool running;
    DWORD exitCode;   // STILL_ACTIVE while running
    bool terminated;  // ended by TerminateProcess
    ULONGLONG startedAt;
    std::optional<ULONGLONG> endedAt;
};
std::optional<ProcessState> Process(DWORD processId);

// What the program asked of the platform, in order.
struct OpenRequest {
    DWORD access;
    BOOL inheritHandle;
    DWORD processId;
};
const std::vector<OpenRequest>& Opens();

struct Termination {
    DWORD processId;
    UINT exitCode;
    bool succeeded;
};
const std::vector<Termination>& Terminations();

// One CreateProcessW call. The start-up record is kept as passed; its pointers are not to be
// followed (the texts they pointed to are kept beside it).
struct Launch {
    std::optional<std::u16string> applicationName;
    std::optional<std::u16string> commandLine;
    const void* commandLineAddress = nullptr;
    bool commandLineWritable = false;  // writable memory, as the platform requires
    bool processAttributes = false;    // given at all
    bool threadAttributes = false;
    BOOL inheritHandles = FALSE;
    DWORD creationFlags = 0;
    bool environment = false;
    bool currentDirectory = false;
    bool hadStartupInfo = false;
    STARTUPINFOW startup{};
    std::optional<std::u16string> desktop;  // the text at lpDesktop
    DWORD processId = 0;                    // 0 when nothing was started
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
};
const std::vector<Launch>& Launches();

// The process, thread and snapshot handles closed, in order: "process", "thread", "snapshot".
const std::vector<std::string>& Closed();

}  // namespace sim::proc
