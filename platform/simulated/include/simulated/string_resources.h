// String resources of modules. Tests name modules (sim::resources::Module) and fill their
// string tables; a null module is the program itself.
#pragma once

#include <string_view>

#include "simulated/types.h"

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_MOD_NOT_FOUND 126L

// As on Windows: only the low 16 bits of the identifier count; strings are kept in blocks of
// sixteen (identifier / 16), and a missing string of a block that the module holds reads as
// the empty text, while one whose block is missing leaves the buffer untouched. The string
// is cut to capacity - 1 characters and terminated; the result is the characters copied.
// (Capacity 0, which asks Windows for a pointer into the resource, is not simulated.)
int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity);

namespace sim::resources {

HMODULE Module(std::u16string_view name);  // the same handle for the same name
void SetString(HMODULE module, WORD id, std::u16string_view text);

}  // namespace sim::resources
