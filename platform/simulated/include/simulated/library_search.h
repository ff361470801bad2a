// Where the process looks for the libraries it loads by name.
#pragma once

#include <optional>
#include <string>

#include "simulated/types.h"

#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

// A folder searched after the program's own; an empty text takes the current directory out
// of the search, null restores the standard order.
BOOL WINAPI SetDllDirectoryW(LPCWSTR path);

// SetDefaultDllDirectories is not declared: kernel32 exports it (see loader.h) from Windows 8
// on and on Windows 7 with KB2533623, and a program that must also start where it is missing
// binds it by name. It takes one or more LOAD_LIBRARY_SEARCH_* flags above; none, or any
// other bit, fails with ERROR_INVALID_PARAMETER.

namespace sim::library_search {

// Whether kernel32 exports SetDefaultDllDirectories; it does unless a test says otherwise.
void SetDefaultDirectoriesExported(bool exported);
// The flags of the last SetDefaultDllDirectories that succeeded; none before that.
std::optional<DWORD> DefaultDirectories();
// The text of the last SetDllDirectoryW; none before that or after a null.
std::optional<std::u16string> DllDirectory();

}  // namespace sim::library_search
