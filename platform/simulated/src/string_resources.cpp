// String tables of simulated modules.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "simulated/machine.h"
#include "simulated/string_resources.h"

namespace sim::resources {
namespace {

// Keeps the strings of made-up modules in memory and serves them through LoadStringW. Module gives
// each name a handle, SetString files text under a handle and an id, and LoadStringW looks it up
// in the same shared tables. A machine reset empties them and restarts the handle numbering, so
// handles must be obtained again afterwards.
struct Tables {
    std::map<std::u16string, HMODULE> modules;
    std::map<HMODULE, std::map<WORD, std::u16string>> strings;  // null: the program
    std::uintptr_t next = 0x400000;
};

Tables& State() {
    static Tables tables;
    return tables;
}

const bool registered = [] {
    OnReset([] { State() = Tables{}; });
    return true;
}();

}  // namespace

HMODULE Module(std::u16string_view name) {
    auto& state = State();
    auto found = state.modules.find(std::u16string(name));
    if (found != state.modules.end()) return found->second;
    auto module = reinterpret_cast<HMODULE>(state.next);
    state.next += 0x10000;
    state.modules[std::u16string(name)] = module;
    // The subscript creates an empty table, so LoadStringW reports a missing string for a new
    // module, not a missing module.
    state.strings[module];
    return module;
}

void SetString(HMODULE module, WORD id, std::u16string_view text) {
    if (text.size() > 0xFFFF) std::abort();  // a resource string's length is 16 bits
    State().strings[module][id] = std::u16string(text);
}

}  // namespace sim::resources

int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity) {
    if (sim::Enter("LoadStringW")) return 0;
    if (!buffer) return 0;
    if (capacity <= 0) std::abort();  // the pointer form is not simulated
    auto& strings = sim::resources::State().strings;
    auto table = strings.find(module);
    if (table == strings.end() && module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    WORD key = static_cast<WORD>(id & 0xFFFF);
    bool blockHeld = false;
    const std::u16string* text = nullptr;
    if (table != strings.end()) {
        for (const auto& [held, string] : table->second) {
            // Ids count in blocks of 16. With only 16 held, asking for 17 finds the block: the
            // buffer is terminated and 0 returned. Asking for 32 finds none and leaves the buffer
            // untouched.
            if (held / 16 == key / 16) blockHeld = true;
            if (held == key) text = &string;
        }
    }
    if (!blockHeld) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::size_t count = text ? std::min(text->size(), static_cast<std::size_t>(capacity - 1)) : 0;
    if (count) text->copy(buffer, count);
    buffer[count] = 0;
    if (!count) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return static_cast<int>(count);
}
