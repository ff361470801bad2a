#include "InstallSupport/environment.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

constexpr const WCHAR* kUserKey = TEXT("Environment");
constexpr const WCHAR* kMachineKey =
    TEXT("System\\CurrentControlSet\\Control\\Session Manager\\Environment");

constexpr UINT kAnnouncementTimeout = 50;  // milliseconds per window

struct Scope {
    HKEY root;
    const WCHAR* path;
};

bool ScopeOf(int scope, Scope& found) {
    if (scope == 0) found = Scope{HKEY_CURRENT_USER, kUserKey};
    else if (scope == 1) found = Scope{HKEY_LOCAL_MACHINE, kMachineKey};
    else return false;
    return true;
}

// Tells every top-level window that the environment changed; nothing waits on the answers.
void AnnounceEnvironmentChange() {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(TEXT("Environment")), SMTO_NORMAL,
                        kAnnouncementTimeout, &answer);
}

void DeleteVariable(const OwnedKey& key, const WCHAR* name) {
    if (RegDeleteValueW(key.get(), name) != ERROR_SUCCESS) return;
    SetEnvironmentVariableW(name, nullptr);
    AnnounceEnvironmentChange();
}

}  // namespace

HRESULT SetPersistentVariable(const WCHAR* name, const void* data, DWORD type, int scope) {
    Scope where{};
    if (!ScopeOf(scope, where)) return E_INVALIDARG;
    OwnedKey key;
    if (RegOpenKeyExW(where.root, where.path, 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS)
        return E_FAIL;

    const bool isText = type == REG_SZ || type == REG_EXPAND_SZ;
    const auto* text = static_cast<const WCHAR*>(data);
    const DWORD size =
        isText ? static_cast<DWORD>((TextLength(text) + 1) * sizeof(WCHAR)) : sizeof(DWORD);
    if (RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) !=
        ERROR_SUCCESS)
        return S_OK;
    // A REG_EXPAND_SZ text still holds its %references%: the program's own environment keeps
    // what it has.
    if (type == REG_SZ) SetEnvironmentVariableW(name, text);
    AnnounceEnvironmentChange();
    return S_OK;
}

HRESULT DeletePersistentVariable(const WCHAR* name, int scope) {
    Scope where{};
    if (!ScopeOf(scope, where)) return E_INVALIDARG;
    OwnedKey key;
    const bool opened =
        RegOpenKeyExW(where.root, where.path, 0, KEY_ALL_ACCESS, key.put()) == ERROR_SUCCESS;
    OwnedKey user;
    // The machine's value would be hidden by the user's of the same name: that goes first,
    // and also when the machine's key is out of reach.
    if (scope == 1 &&
        RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_ALL_ACCESS, user.put()) == ERROR_SUCCESS)
        DeleteVariable(user, name);
    if (!opened) return E_FAIL;
    DeleteVariable(key, name);
    return S_OK;
}
