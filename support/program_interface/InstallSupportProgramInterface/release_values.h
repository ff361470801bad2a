// The release information's values: the attributes the lookups read, where a value is found
// in a file's bytes, and the capacity it is reported with. FindReleaseValue is defined in
// release_info.cpp, the lookups' own search, which the programs' reader shares.
#pragma once

#include <climits>
#include <cstddef>

#include "InstallSupport/strings_paths.h"

inline constexpr char kStartMenuFolderNameAttribute[] = "startMenuFolderName";
inline constexpr char kShortcutRevisionAttribute[] = "startMenuShortcutAppendRevision";

// Where an installation keeps its release information, below its root.
inline constexpr const WCHAR* kReleaseFileBelowRoot =
    TEXT("\\commonfiles\\globalsettings\\relinfo.xml");

// The value of attribute in contents (a release information file's bytes and a zero byte
// after them) as the lookups of release_info.h find it, under their convention: the capacity
// it needs (1 when absent), and when the address of a buffer is given, the value filled in.
int FindReleaseValue(const char* contents, const char* attribute, WCHAR** buffer);

// A value of length bytes needs length + 1 characters at most (n bytes of UTF-8 never make
// more than n UTF-16 units). A value whose capacity the lookups' int result cannot carry
// (2 GiB and more) is reported as absent, 1: its cast would be a negative or cut capacity.
inline int ValueCapacity(std::size_t length) {
    return length < static_cast<std::size_t>(INT_MAX) ? static_cast<int>(length + 1) : 1;
}
