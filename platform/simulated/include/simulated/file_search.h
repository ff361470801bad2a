// Listing a directory (FindFirstFileW, FindNextFileW, FindClose) and full paths.
//
// A listing takes the directory's entries as they are at FindFirstFileW, in the order of their
// folded names, after "." and ".." (which every directory but a drive's root lists); an entry
// removed before FindNextFileW reaches it is not given. Each entry's attributes are the
// node's as stored, with FILE_ATTRIBUTE_DIRECTORY for a directory and
// FILE_ATTRIBUTE_NORMAL for a file that has none.
//
// Accounts: "find_handle" (listings begun and not yet closed).
#pragma once

#include "simulated/registry.h"  // FILETIME
#include "simulated/types.h"

#define ERROR_NO_MORE_FILES 18L

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Only the pattern "<directory>\*" lists; any other names the one entry it matches exactly.
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindClose(HANDLE find);

// The path as the file system takes it: relative to C:\, separators doubled or forward made
// single backslashes, "." and ".." resolved, trailing dots and blanks of the last component
// dropped. The length without the terminator, or the capacity needed when it does not fit.
DWORD WINAPI GetFullPathNameW(LPCWSTR path, DWORD capacity, LPWSTR buffer, LPWSTR* filePart);
