// A program the tests start, wait for and end. What it does is given on its command line:
//
//   exit CODE                      ends at once with the exit code
//   sleep MILLISECONDS CODE [FILE] sleeps, creates FILE (when given), ends with the exit code
//   wait                           runs until it is ended (at most a minute, so that nothing
//                                  outlives a test run that broke off)
//   end-own-name                   ends every process of its own file name through
//                                  TerminateProcessesByName and exits with 10 + its result
#include <cstdlib>
#include <string>

#include "InstallSupport/platform/win32.h"
#include "InstallSupport/processes.h"

namespace {

constexpr DWORD kLongestWait = 60000;

int Number(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

std::wstring OwnFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring whole(path);
    return whole.substr(whole.find_last_of(L'\\') + 1);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2) return 100;
    const std::wstring command = arguments[1];
    int code = 101;
    if (command == L"exit" && count >= 3) {
        code = Number(arguments[2]);
    } else if (command == L"sleep" && count >= 4) {
        Sleep(static_cast<DWORD>(Number(arguments[2])));
        if (count >= 5) {
            HANDLE file = CreateFileW(arguments[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
        code = Number(arguments[3]);
    } else if (command == L"wait") {
        Sleep(kLongestWait);
        code = 1;
    } else if (command == L"end-own-name") {
        code = 10 + TerminateProcessesByName(OwnFileName().c_str());
    }
    LocalFree(arguments);
    return code;
}
