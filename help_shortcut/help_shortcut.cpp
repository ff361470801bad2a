#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/trace.h"
#include "support/internal/holders.h"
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

namespace {

// The file the installation's lookups read, or null without an installation root.
WCHAR* ReleaseInformationFile() {
    OwnedString root(TakeInstallRoot());
    if (!root.get()) return nullptr;
    return JoinStrings(2, root.get(), TEXT("\\commonfiles\\globalsettings\\relinfo.xml"));
}

// Only a file known not to be there is missing.
ReleaseInformation StateOf(const WCHAR* file, DWORD& error) {
    error = ERROR_SUCCESS;
    if (!file) return ReleaseInformation::Unreadable;
    const DWORD attributes = GetFileAttributesW(file);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? ReleaseInformation::Missing
                   : ReleaseInformation::Unreadable;
    }
    // A folder of that name is read as nothing, and nothing is created in its place.
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? ReleaseInformation::Missing
                                                 : ReleaseInformation::Present;
}

}  // namespace

ReleaseInformation CheckReleaseInformation() {
    OwnedString file(ReleaseInformationFile());
    DWORD error;
    return StateOf(file.get(), error);
}

ReleaseInformation CheckTracedReleaseInformation() {
    OwnedString file(ReleaseInformationFile());
    DWORD error;
    const ReleaseInformation state = StateOf(file.get(), error);
    if (state == ReleaseInformation::Missing) {
        Say(TEXT("no release information: no file at"), file.get());
    } else if (state == ReleaseInformation::Unreadable) {
        TraceLine line = ProgramLine();
        line.Text(TEXT("the release information cannot be told there or not, and its values are "
                       "not used: "));
        if (file.get()) {
            line.Text(TEXT("GetFileAttributesW ")).Value(file.get()).Text(TEXT(" failed: "));
            line.Code(error, CodeKind::Win32Error);
        } else {
            line.Text(TEXT("the program's own path is not available"));
        }
        line.Emit();
    }
    return state;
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
                       "its values are not used"))
            .Emit();
    } else if (value[0] == 0) {
        ProgramLine().Text(attribute).Text(TEXT(" is absent or empty")).Emit();
    } else {
        Say(attribute, value);
    }
    return value;
}
