// The shell's view of a folder's emptiness, which RemoveFolderIfEmpty goes by.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/shell_desktop.h"

// The writable copy of the path that the shell's parse takes, and how it goes back.
struct PathCopy {
    WCHAR* (*make)(const WCHAR* path);  // null when no copy could be made
    void (*release)(WCHAR* copy);
    const char* call;  // the call reported when make gives null
};
// The library's own string, which the programs' removals take: SysAllocString's, which the
// published removal takes as its interface says (folder_removal.cpp), would have them load
// oleaut32 for nothing else (about a millisecond under Wine).
extern const PathCopy kStringPathCopy;

// 0 when the shell lists no non-folder item in the folder (EnumObjects with
// SHCONTF_NONFOLDERS); ERROR_FILE_EXISTS when it lists one; otherwise the failure of the step
// that failed, which has been reported to run. What it obtained for the folder is given back
// before it returns, what the desktop holds (set up once for several listings) stays for the
// next listing. The path is copied for the parse as copy says.
int ShellListsNothing(OperationRun& run, ShellDesktop& shell, const WCHAR* path,
                      const PathCopy& copy);
