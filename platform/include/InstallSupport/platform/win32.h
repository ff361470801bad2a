// The seam between the library and Windows. The library calls the platform by its Windows
// names; on Windows these are the SDK's own headers, elsewhere the simulated machine that the
// unit tests drive declares the same names.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <winternl.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <aclapi.h>
#include <sys/stat.h>
#include <direct.h>
#include <cstdio>
#else
#include "simulated/win32.h"
#endif

// A wide literal whatever the including build defines. TEXT() is wide only under UNICODE,
// which a consumer of the installed headers need not define; the library is wide-only.
#ifdef _WIN32
#define WIDE_TEXT(text) L##text
#else
#define WIDE_TEXT(text) TEXT(text)
#endif
