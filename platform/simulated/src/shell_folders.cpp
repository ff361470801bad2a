// The shell's special folders.
#include <map>

#include "file_tree.h"
#include "simulated/machine.h"
#include "simulated/shell_folders.h"

namespace {

using Folders = std::map<int, std::optional<std::u16string>>;

Folders Defaults() {
    return {
        {CSIDL_PROGRAMS, sim::shell::kUserPrograms},
        {CSIDL_COMMON_PROGRAMS, sim::shell::kCommonPrograms},
        {CSIDL_STARTMENU, u"C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
        {CSIDL_COMMON_STARTMENU, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
        {CSIDL_APPDATA, u"C:\\Users\\user\\AppData\\Roaming"},
        {CSIDL_STARTUP, sim::shell::kUserStartup},
        {CSIDL_COMMON_STARTUP, sim::shell::kCommonStartup},
        {CSIDL_ADMINTOOLS, sim::shell::kUserAdminTools},
        {CSIDL_COMMON_ADMINTOOLS, sim::shell::kCommonAdminTools},
    };
}

Folders& State() {
    static Folders folders = Defaults();
    return folders;
}

const bool registered = [] {
    sim::OnReset([] { State() = Defaults(); });
    return true;
}();

}  // namespace

namespace sim::shell {

void SetSpecialFolder(int csidl, std::optional<std::u16string> path) {
    State()[csidl] = std::move(path);
}

std::optional<std::u16string> SpecialFolder(int csidl) {
    auto found = State().find(csidl);
    return found == State().end() ? std::nullopt : found->second;
}

}  // namespace sim::shell

// A folder that does not exist, when it is not to be created, fails with ERROR_FILE_NOT_FOUND
// after its path was written into the buffer all the same, as Wine does: a caller must look
// at the result, not at the buffer.
BOOL WINAPI SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
    if (sim::Enter("SHGetSpecialFolderPathW")) return FALSE;
    auto folder = sim::shell::SpecialFolder(csidl);
    if (!path || !folder || folder->size() >= MAX_PATH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    folder->copy(path, folder->size());
    path[folder->size()] = 0;
    auto node = sim::fs::Find(sim::fs::Parse(*folder));
    if (!node || !node->directory) {
        if (!create || !sim::fs::MakeDirectories(*folder)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
    }
    return TRUE;
}
