// Wide-string buffers, path trimming, directory creation and the running program's path.
//
// Ownership: a buffer an operation hands out belongs to the caller, who releases it with
// ReleaseString (ReleaseBytes for bytes). A buffer that a caller passes to be filled comes
// from AllocateString, so that the library knows its capacity.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// Buffers of the library's allocator. An exhausted allocator ends the program.
WCHAR* AllocateString(std::size_t capacity);  // holds the empty string
char* AllocateBytes(std::size_t count);
std::size_t StringCapacity(const WCHAR* buffer);  // of a buffer from AllocateString
void ReleaseString(WCHAR*& text);
void ReleaseBytes(char*& bytes);

// A new buffer holding the count strings one after another; null strings add nothing.
WCHAR* JoinStrings(unsigned count, ...);

// Cuts the path after its last backslash (after removing one trailing backslash): 1 when it
// held one, 0 otherwise. C:\a\b.exe and C:\a\b\ become C:\a\ ; C:\ stays C:\ .
int StripLastComponent(WCHAR* path);

// Creates the directory and every missing parent; failures are ignored. Returns 0.
int CreateDirectoryChain(const WCHAR* path);

// 1 when the path names an existing file or directory (as _wstat sees it), else 0.
int FileExists(const WCHAR* path);

// 1 when the path exists; otherwise the result of creating it (nonzero when created).
int EnsureDirectory(const WCHAR* path);

// The whole file, followed by one zero byte, in a new buffer stored in contents. 1 when it
// was read to its end; 0 when it cannot be opened (contents untouched) or a read failed
// (contents then holds what was read, and the caller owns it).
int ReadFileWhole(const WCHAR* path, char*& contents);

// Size-query convention (0 when filled, else the capacity needed). When the platform cannot
// give the program's whole path, the text is empty.
int GetModulePath(WCHAR* buffer, int capacity);
// The program's path less its last five components; the capacity needed is that of the
// program's whole path, because the buffer serves as working space for it.
int GetInstallRoot(WCHAR* buffer, int capacity);
