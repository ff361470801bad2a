// Creating directories with their parents.
#pragma once

#include "InstallSupport/platform/win32.h"

// Creates the directory and every missing parent; failures are ignored. Returns 0.
int CreateDirectoryChain(const WCHAR* path);

// 1 when the path exists; otherwise the result of creating it (nonzero when created).
int EnsureDirectory(const WCHAR* path);
