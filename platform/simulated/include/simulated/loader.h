// Loaded modules and their exports, for programs that bind an entry point by name.
#pragma once

#include <functional>
#include <string_view>

#include "simulated/types.h"

using FARPROC = LONG_PTR(WINAPI*)();

#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

// No name: the program's own module. Otherwise a system module by its file name, with or
// without ".dll", in any case; a module that is not loaded gives null (ERROR_MOD_NOT_FOUND).
HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
// An export of a module by name; null (ERROR_PROC_NOT_FOUND) when the module has none.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);

namespace sim::loader {

// For areas of the simulation, at static init: the module (a system module's file name, such
// as u"kernel32.dll") exports the entry under the name while present() holds.
void Export(std::u16string_view module, std::string_view name, FARPROC entry,
            std::function<bool()> present);

}  // namespace sim::loader
