// Where the running program looks for the libraries that are loaded by name.
#pragma once

#include "InstallSupport/platform/win32.h"

// Restricts the search for libraries loaded by name, for the whole process and every later
// load (COM servers, the shell's extensions, what system libraries load themselves), to the
// system folder: neither the program's own folder nor the current directory is searched. A
// program calls it first, before anything that may load a library. Where kernel32 lacks
// SetDefaultDllDirectories (Vista, and Windows 7 without update KB2533623; it is bound by
// name so that the program still starts there), only the current directory is taken out of
// the search. True when the search is restricted to the system folder.
bool RestrictLibrarySearchToSystem();
