// Setting the attributes of a file or directory (hidden, system, read-only, ...).
#include "file_tree.h"
#include "simulated/files.h"
#include "simulated/machine.h"

// The directory flag is the node's own; FILE_ATTRIBUTE_NORMAL alone clears the others.
BOOL WINAPI SetFileAttributesW(LPCWSTR text, DWORD attributes) {
    if (sim::Enter("SetFileAttributesW")) return FALSE;
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto path = sim::fs::Parse(text);
    auto node = sim::fs::Find(path);
    if (!node) {
        SetLastError(sim::fs::MissingError(path));
        return FALSE;
    }
    // A directory keeps no read-only attribute, as under Wine (Windows' documentation says
    // only that it is not honoured on directories).
    DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL |
                 (node->directory ? FILE_ATTRIBUTE_READONLY : 0);
    node->attributes = attributes & ~kept;
    return TRUE;
}
