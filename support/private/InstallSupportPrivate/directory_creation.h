// The directory chain of CreateDirectoryChain, working for a run that hears of it.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"

// CreateDirectoryChain, with every directory created (by its path without a trailing
// separator) and the failure to create the deepest one reported to run. 0, always.
int CreateDirectoryChain(OperationRun& run, const WCHAR* path);
