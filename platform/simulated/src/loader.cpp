// Loaded modules and their exports.
#include <map>
#include <string>

#include "file_tree.h"  // for Fold
#include "simulated/loader.h"
#include "simulated/machine.h"

namespace {

struct Export {
    FARPROC entry;
    std::function<bool()> present;
};

// Registered at static init and kept across resets: whether an export is there is for its
// own area to say.
std::map<std::pair<std::u16string, std::string>, Export>& Exports() {
    static std::map<std::pair<std::u16string, std::string>, Export> exports;
    return exports;
}

// Module handles are the addresses of these markers.
char programModule;
std::map<std::u16string, char>& SystemModules() {
    static std::map<std::u16string, char> modules;  // by folded file name
    return modules;
}

std::u16string ModuleKey(std::u16string_view name) {
    std::u16string key = sim::fs::Fold(name);
    if (key.size() < 4 || key.compare(key.size() - 4, 4, u".DLL") != 0) key += u".DLL";
    return key;
}

}  // namespace

namespace sim::loader {

void Export(std::u16string_view module, std::string_view name, FARPROC entry,
            std::function<bool()> present) {
    auto key = ModuleKey(module);
    SystemModules()[key];
    Exports()[{key, std::string(name)}] = ::Export{entry, std::move(present)};
}

}  // namespace sim::loader

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
    if (sim::Enter("GetModuleHandleW")) return nullptr;
    if (!name) return reinterpret_cast<HMODULE>(&programModule);
    auto found = SystemModules().find(ModuleKey(name));
    if (found == SystemModules().end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&found->second);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (sim::Enter("GetProcAddress")) return nullptr;
    for (auto& [key, marker] : SystemModules()) {
        if (reinterpret_cast<HMODULE>(&marker) != module) continue;
        auto found = Exports().find({key, name ? std::string(name) : std::string()});
        if (found != Exports().end() && found->second.present()) return found->second.entry;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    SetLastError(module == reinterpret_cast<HMODULE>(&programModule) ? ERROR_PROC_NOT_FOUND
                                                                     : ERROR_INVALID_HANDLE);
    return nullptr;
}
