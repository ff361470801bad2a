// Reading a file the caller has opened already. Defined in file_contents.cpp, whose
// ReadFileWhole opens a file by its name and reads it with the same step.
#pragma once

#include "InstallSupport/platform/win32.h"

// The whole of an open file, read from its start, followed by one zero byte, in a new buffer
// stored in contents, also when a call fails (then with what was read). ERROR_SUCCESS when it
// was read to its end; otherwise the failed call's error, with call naming it (SetFilePointer,
// ReadFile). Nothing is reported: the caller decides whether the failure is one to try again.
DWORD ReadOpenFile(HANDLE file, char*& contents, const char*& call);
