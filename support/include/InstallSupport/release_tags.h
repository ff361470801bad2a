// The release number and the names derived from it: the release folder name, the variable
// that holds the release's installation root, and the medium tag file.
//
// Each operation follows the size-query convention: it returns 0 when it copied its text
// with the terminator into the buffer, else the capacity the text needs (its length + 1)
// and writes nothing. Capacities are signed: a negative one is too small. A query passes no
// buffer and capacity 0.
#pragma once

#include "InstallSupport/platform/win32.h"

inline constexpr WCHAR ReleaseNumber[] = WIDE_TEXT("182");

// "182": 0 when filled, else 4.
int GetReleaseNumber(WCHAR* buffer, int capacity);
// "v182": 0 when filled, else 5.
int GetReleaseFolderName(WCHAR* buffer, int capacity);
// The value of ZEP_ROOT182 in the process environment. A query's 0 means that the variable is
// not set: a call with a buffer then also returns 0 and delivers nothing.
int GetRootVariable(WCHAR* buffer, int capacity);
// The first word (at most 9 characters) of the medium tag file directory\182-1.dvd; the
// directory is taken as it is, with one backslash added. A file that is missing, holds no
// word, or whose first word is longer than 9 characters gives the empty tag (capacity 1).
int ReadMediumTag(const WCHAR* directory, WCHAR* buffer, int capacity);
