// The process's search order for libraries loaded by name.
#include "simulated/library_search.h"
#include "simulated/loader.h"
#include "simulated/machine.h"

namespace sim::library_search {
namespace {

// Keeps the search-order settings made through SetDefaultDllDirectories and SetDllDirectoryW and
// hands them back through getters; no library is searched for here. Both calls write one shared
// State, which a reset replaces with a fresh one. SetDefaultDllDirectories is reached through the
// loader's export table, where a switch can hide it.
constexpr DWORD kKnownFlags = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS |
                              LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

struct State {
    bool exported = true;
    std::optional<DWORD> defaultDirectories;
    std::optional<std::u16string> dllDirectory;
};

State& Current() {
    static State state;
    return state;
}

BOOL WINAPI SimulatedSetDefaultDllDirectories(DWORD flags) {
    if (sim::Enter("SetDefaultDllDirectories")) return FALSE;
    // Zero is refused, and so is a bit outside the mask: 0x900 leaves 0x100, so the call fails and
    // the earlier setting stays.
    if (flags == 0 || (flags & ~kKnownFlags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Current().defaultDirectories = flags;
    return TRUE;
}

const bool registered = [] {
    // The export itself outlives a reset; its predicate reads the switch at each lookup, so a
    // reset makes it visible again.
    OnReset([] { Current() = State{}; });
    // Through void (*)(): a cast between unrelated function types, as GetProcAddress's
    // callers make it.
    sim::loader::Export(u"kernel32.dll", "SetDefaultDllDirectories",
                        reinterpret_cast<FARPROC>(
                            reinterpret_cast<void (*)()>(&SimulatedSetDefaultDllDirectories)),
                        [] { return Current().exported; });
    return true;
}();

}  // namespace

void SetDefaultDirectoriesExported(bool exported) { Current().exported = exported; }
std::optional<DWORD> DefaultDirectories() { return Current().defaultDirectories; }
std::optional<std::u16string> DllDirectory() { return Current().dllDirectory; }

}  // namespace sim::library_search

BOOL WINAPI SetDllDirectoryW(LPCWSTR path) {
    if (sim::Enter("SetDllDirectoryW")) return FALSE;
    auto& directory = sim::library_search::Current().dllDirectory;
    // An empty string is stored as a value, distinct from null, which leaves the directory unset.
    if (path) {
        directory = std::u16string(path);
    } else {
        directory.reset();
    }
    return TRUE;
}
