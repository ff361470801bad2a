// The shell's view of a folder's emptiness, which RemoveFolderIfEmpty goes by.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/shell_desktop.h"

// 0 when the shell lists no non-folder item in the folder (EnumObjects with
// SHCONTF_NONFOLDERS); ERROR_FILE_EXISTS when it lists one; otherwise the failure of the step
// that failed, which has been reported to run. Everything obtained is given back before it
// returns.
int ShellListsNothing(OperationRun& run, const WCHAR* path);
// The same through a desktop set up once for several listings: what it holds stays for the
// next listing.
int ShellListsNothing(OperationRun& run, ShellDesktop& shell, const WCHAR* path);
