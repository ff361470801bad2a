// How the library reads the errors of the file functions.
#pragma once

#include "InstallSupport/platform/win32.h"

// Nothing at the path: its last component is not there (ERROR_FILE_NOT_FOUND), or a folder
// on its way is not (ERROR_PATH_NOT_FOUND).
inline bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
