// Environment variables that outlast the program: values of the registry key from which
// Windows builds the environment of new processes, for the current user (scope 0) or the
// whole machine (scope 1). Every change is announced to all top-level windows, and the
// running program's own environment follows where the text is plain.
#pragma once

#include "InstallSupport/platform/win32.h"

// Stores the variable with the registry value type: a text with its terminator for REG_SZ
// and REG_EXPAND_SZ, the 4 bytes at data for any other type. A REG_SZ text is also set in
// the program's own environment. E_INVALIDARG for a scope other than 0 and 1, E_FAIL when the
// scope's key cannot be opened, else 0 (also when the value could not be stored; nothing is
// then changed or announced).
HRESULT SetPersistentVariable(const WCHAR* name, const void* data, DWORD type, int scope);

// Deletes the variable from the scope's key; for the machine it is first deleted from the
// current user's key too. Each deletion removes it from the program's own environment and is
// announced. E_INVALIDARG for a scope other than 0 and 1, E_FAIL when the scope's key cannot
// be opened (for the machine, after the user's value was deleted), else 0 (also when there
// was no such value).
HRESULT DeletePersistentVariable(const WCHAR* name, int scope);
