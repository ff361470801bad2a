// Trimming a path to its folder.
#pragma once

#include "InstallSupport/platform/win32.h"

// Cuts the path after its last backslash (after removing one trailing backslash): 1 when it
// held one, 0 otherwise. C:\a\b.exe and C:\a\b\ become C:\a\ ; C:\ stays C:\ .
int StripLastComponent(WCHAR* path);
