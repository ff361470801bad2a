// hold_exclusive PATH MILLISECONDS [PROGRAM...]: opens the file without sharing it (as a
// scanner or a writer that wants it to itself may), prints "held", then runs the programs
// one after another, each waited for, while it holds the file. The file is closed
// MILLISECONDS after it was opened ("released" is printed then), or when the last program has
// ended, whichever comes first. Starting the programs from here puts their start inside the
// hold whatever Wine's start-up costs. Exits with 0 when every program ended with 0; 200 and
// up when the file could not be held or a program could not be run or failed.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

HANDLE held = nullptr;

void Release() {
    HANDLE file = InterlockedExchangePointer(&held, nullptr);
    if (!file) return;
    CloseHandle(file);
    std::printf("released\n");
    std::fflush(stdout);
}

DWORD WINAPI ReleaseLater(void* milliseconds) {
    Sleep(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(milliseconds)));
    Release();
    return 0;
}

// The exit code of the program, or -1 when it could not be run.
long Run(const wchar_t* program) {
    wchar_t line[1024];
    if (std::swprintf(line, sizeof line / sizeof line[0], L"\"%ls\"", program) < 0) return -1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 3) {
        std::fprintf(stderr, "usage: hold_exclusive PATH MILLISECONDS [PROGRAM...]\n");
        return 200;
    }
    const DWORD milliseconds = std::wcstoul(arguments[2], nullptr, 10);
    held = CreateFileW(arguments[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_exclusive: CreateFileW failed, error %lu\n", GetLastError());
        return 201;
    }
    std::printf("held\n");
    std::fflush(stdout);
    HANDLE timer =
        CreateThread(nullptr, 0, ReleaseLater,
                     reinterpret_cast<void*>(static_cast<ULONG_PTR>(milliseconds)), 0, nullptr);
    int result = timer ? 0 : 202;
    for (int i = 3; i < count && result == 0; ++i) {
        const long code = Run(arguments[i]);
        if (code != 0) {
            std::fprintf(stderr, "hold_exclusive: %ls ended with %ld\n", arguments[i], code);
            result = code < 0 ? 202 : 203;
        }
    }
    // Without programs the hold lasts its time.
    if (count == 3 && timer) WaitForSingleObject(timer, INFINITE);
    Release();
    if (timer) CloseHandle(timer);
    LocalFree(arguments);
    return result;
}
