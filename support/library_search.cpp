#include "support/library_search.h"

bool RestrictLibrarySearchToSystem() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // kernel32 is mapped into every process: looking it up loads nothing.
    HMODULE kernel = GetModuleHandleW(TEXT("kernel32.dll"));
    FARPROC address = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    if (address) {
        // Through void (*)(): a cast between unrelated function types, made explicit.
        auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
            reinterpret_cast<void (*)()>(address));
        if (setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
    }
    // The older safeguard: an empty text takes the current directory out of the search order.
    SetDllDirectoryW(TEXT(""));
    return false;
}
