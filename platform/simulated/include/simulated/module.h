// The running program's own module.
#pragma once

#include "simulated/types.h"

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
LPWSTR WINAPI GetCommandLineW();
void WINAPI ExitProcess(UINT exitCode);
