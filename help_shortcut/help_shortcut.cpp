#include "help_shortcut/help_shortcut.h"

#include "support/strings_paths.h"

WCHAR* ComposeHelpSubfolder(const WCHAR* folder) {
    return JoinStrings(3, TEXT("\\"), folder, TEXT("\\Help\\"));
}

WCHAR* TakeInstallRoot() {
    int capacity = GetInstallRoot(nullptr, 0);
    WCHAR* root = AllocateString(static_cast<std::size_t>(capacity));
    if (GetInstallRoot(root, capacity) != 0 || root[0] == 0) ReleaseString(root);
    return root;
}

WCHAR* TakeSettledValue(int (*lookup)(WCHAR**)) {
    int capacity = lookup(nullptr);
    for (int attempt = 0; attempt < HelpLookupAttempts && capacity > 0; ++attempt) {
        WCHAR* value = AllocateString(static_cast<std::size_t>(capacity));
        int filled = lookup(&value);
        if (filled == capacity) return value;
        ReleaseString(value);
        capacity = filled;
    }
    return nullptr;
}
