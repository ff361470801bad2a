// A library that someone could plant beside a program under the name of a system library.
// When it is loaded it leaves a marker beside itself, <its own path>.loaded, holding the path
// of the program it was loaded into.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    WCHAR marker[MAX_PATH + 8];
    DWORD length = GetModuleFileNameW(instance, marker, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    lstrcpyW(marker + length, L".loaded");
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRUE;
    WCHAR program[MAX_PATH];
    DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    DWORD written = 0;
    WriteFile(file, program, programLength * sizeof(WCHAR), &written, nullptr);
    CloseHandle(file);
    return TRUE;
}
