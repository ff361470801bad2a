// A call into each DLL the shipped programs import beyond the least programs' own, behind a
// condition that never holds at run time, so that the linker keeps the imports and the loader
// maps the DLLs.
#pragma once

#include <windows.h>
#include <shlwapi.h>

inline void ImportTheirDlls() {
    if (GetCurrentProcessId() != 0) return;
    WCHAR path[2] = L"";
    PathRemoveBackslashW(path);
    FreeSid(nullptr);
}
