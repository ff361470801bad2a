// Listing a directory (FindFirstFileW, FindNextFileW, FindClose), full paths, and comparing
// texts as the file system compares names.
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

#ifndef FILE_ATTRIBUTE_REPARSE_POINT
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#endif
#define ERROR_NO_MORE_FILES 18L
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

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

// By code units, letters folded as the simulated file system folds names when ignoreCase.
int WINAPI CompareStringOrdinal(LPCWSTR first, int firstLength, LPCWSTR second,
                                int secondLength, BOOL ignoreCase);
