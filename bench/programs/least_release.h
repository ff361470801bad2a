// The release information as the least programs read it: the one read of relinfo.xml that a
// program which takes its values from the file cannot skip (open, size, read, close), with
// neither the shipped programs' checks of where the file lies nor their wait for a holder.
// The values themselves are the layout's constants (layout.h).
#pragma once

#include <windows.h>

#include "layout.h"

// Whether the file was read whole.
static bool LeastReadRelease() {
    HANDLE file =
        CreateFileW(BENCH_ROOT L"\\commonfiles\\globalsettings\\relinfo.xml", GENERIC_READ,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char bytes[4096];
    DWORD size = GetFileSize(file, nullptr), read = 0;
    const bool whole =
        size < sizeof(bytes) && ReadFile(file, bytes, size, &read, nullptr) && read == size;
    CloseHandle(file);
    return whole;
}
