#include "InstallSupport/library_search.h"

#include "InstallSupportPrivate/kernel_functions.h"

bool RestrictLibrarySearchToSystem() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    auto setDefaultDllDirectories =
        KernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories");
    if (setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return true;
    // The older safeguard: an empty text takes the current directory out of the search order.
    SetDllDirectoryW(TEXT(""));
    return false;
}
