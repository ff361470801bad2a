// The running program's path and the installation root above it.
#pragma once

#include "InstallSupport/platform/win32.h"

// Size-query convention (0 when filled, else the capacity needed). When the platform cannot
// give the program's whole path, the text is empty.
int GetModulePath(WCHAR* buffer, int capacity);
// The program's path less its last five components; the capacity needed is that of the
// program's whole path, because the buffer serves as working space for it.
int GetInstallRoot(WCHAR* buffer, int capacity);
