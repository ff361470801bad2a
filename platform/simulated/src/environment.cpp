// The process environment.
#include <map>

#include "file_tree.h"  // for Fold
#include "simulated/environment.h"
#include "simulated/machine.h"

namespace sim::env {
namespace {

std::map<std::u16string, std::u16string>& Variables() {
    static std::map<std::u16string, std::u16string> variables;
    return variables;
}

const bool registered = [] {
    OnReset([] { Variables().clear(); });
    return true;
}();

}  // namespace

void Set(std::u16string_view name, std::u16string_view value) {
    Variables()[fs::Fold(name)] = std::u16string(value);
}
void Unset(std::u16string_view name) { Variables().erase(fs::Fold(name)); }

std::optional<std::u16string> Get(std::u16string_view name) {
    auto found = Variables().find(fs::Fold(name));
    if (found == Variables().end()) return std::nullopt;
    return found->second;
}

}  // namespace sim::env

// As on Windows: a buffer too small gets nothing and the result is the size needed with its
// terminator; a copy returns the length without it.
DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    if (sim::Enter("GetEnvironmentVariableW")) return 0;
    auto value = sim::env::Get(name ? name : u"");
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    if (!buffer || size <= value->size()) return static_cast<DWORD>(value->size() + 1);
    value->copy(buffer, value->size());
    buffer[value->size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value->size());
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (sim::Enter("SetEnvironmentVariableW")) return FALSE;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Removing a variable that is not set succeeds, as it does under Wine.
    if (value) sim::env::Set(name, value);
    else sim::env::Unset(name);
    return TRUE;
}
