// hold_open.exe PATH: opens the file for reading and writing, sharing reading and writing
// only (as a program that updates it would), prints "held" and keeps it open until its
// standard input ends. Exits with 0, or with 200 and up when the file could not be opened.
#include <windows.h>

#include <cstdio>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        std::fprintf(stderr, "usage: hold_open PATH\n");
        return 200;
    }
    HANDLE file =
        CreateFileW(arguments[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: CreateFileW failed, error %lu\n", GetLastError());
        return 201;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read != 0) {
    }
    CloseHandle(file);
    LocalFree(arguments);
    return 0;
}
