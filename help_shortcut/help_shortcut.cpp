#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/trace.h"
#include "support/internal/text.h"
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

WCHAR* TakeTracedInstallRoot() {
    WCHAR* root = TakeInstallRoot();
    if (root) {
        Say(TEXT("installation root"), root);
    } else {
        Say(TEXT("no installation root: the program's own path is not available; nothing is "
                 "done"));
    }
    return root;
}

WCHAR* TakeTracedValue(int (*lookup)(WCHAR**), const WCHAR* attribute) {
    WCHAR* value = TakeSettledValue(lookup);
    if (!value) {
        ProgramLine()
            .Text(attribute)
            .Text(TEXT(" did not settle: the release information changed while it was read; "
                       "nothing is done"))
            .Emit();
    } else if (value[0] == 0) {
        ProgramLine().Text(attribute).Text(TEXT(" is absent or empty")).Emit();
    } else {
        Say(attribute, value);
    }
    return value;
}
