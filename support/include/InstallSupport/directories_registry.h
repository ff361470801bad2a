// Directories that everyone may use, and text values of the registry.
#pragma once

#include "InstallSupport/platform/win32.h"

// Creates the directory `path` (its parent must exist) with an access list of one entry:
// Everyone may read, write, run and delete in it and change its permissions, and
// subdirectories inherit that entry; files do not. An existing directory is left as it is.
// Returns 0 whatever happened.
int CreateDirectoryForEveryone(const WCHAR* path);

// Copies the text value `valueName` of rootKey\subkeyPath into destination, which must have
// room for 130 characters and the terminator. A key that cannot be opened leaves destination
// untouched; a value that is missing, unreadable or longer than 260 bytes gives the empty
// text.
void ReadRegistryText(HKEY rootKey, const WCHAR* subkeyPath, WCHAR* destination,
                      const WCHAR* valueName);
