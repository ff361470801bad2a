// What an open handle tells of its item, each asked with the narrowest class of
// GetFileInformationByHandleEx: GetFileInformationByHandle also asks the volume for its serial
// number, which under Wine 8 costs about a hundred times as much (measured: 265 us against
// 3 us a call), and only a check of a file's identity needs that.
#pragma once

#include "InstallSupport/platform/win32.h"

// The item's attributes (FileAttributeTagInfo); false when the call failed, GetLastError
// telling why.
inline bool ReadHandleAttributes(HANDLE item, DWORD& attributes) {
    FILE_ATTRIBUTE_TAG_INFO information = {};
    if (!GetFileInformationByHandleEx(item, FileAttributeTagInfo, &information, sizeof information))
        return false;
    attributes = information.FileAttributes;
    return true;
}

// The file's length in bytes (FileStandardInfo's end of file); false as above.
inline bool ReadHandleLength(HANDLE file, ULONGLONG& length) {
    FILE_STANDARD_INFO information = {};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &information, sizeof information))
        return false;
    length = static_cast<ULONGLONG>(information.EndOfFile.QuadPart);
    return true;
}
