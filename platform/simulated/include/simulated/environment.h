// The process environment. Names compare without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulated/types.h"

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

namespace sim::env {
void Set(std::u16string_view name, std::u16string_view value);
void Unset(std::u16string_view name);
std::optional<std::u16string> Get(std::u16string_view name);
}  // namespace sim::env
