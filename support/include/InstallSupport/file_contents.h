// Whether a file is there, and its whole contents.
#pragma once

#include "InstallSupport/platform/win32.h"

// 1 when the path names an existing file or directory (as _wstat sees it), else 0.
int FileExists(const WCHAR* path);

// The whole file, followed by one zero byte, in a new buffer stored in contents. 1 when it
// was read to its end; 0 when it cannot be opened (contents untouched) or a read failed
// (contents then holds what was read, and the caller owns it).
int ReadFileWhole(const WCHAR* path, char*& contents);
