#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/release_file.h"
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

// Not substr, whose range check throws and would bring the C++ runtime's exception
// machinery into the programs.
bool StartsWith(WideView text, WideView head) {
    return text.size() >= head.size() && WideView(text.data(), head.size()) == head;
}

WideView After(WideView text, std::size_t count) {
    text.remove_prefix(count < text.size() ? count : text.size());
    return text;
}

// A share's root: at most the server and the share's name, in any spelling of separators.
bool IsShareRoot(WideView rest) {
    int components = 0;
    bool inComponent = false;
    for (WCHAR c : rest) {
        if (c == '\\') {
            inComponent = false;
        } else if (!inComponent) {
            inComponent = true;
            ++components;
        }
    }
    return components <= 2;
}

// The one judgement of whether the release information is there, by a read of it as the
// values are read: a file known not to be there is missing, and so is one that is not read
// because it is reached through a reparse point; one that cannot be read is not.
ReleaseInformation StateOf(ReleaseRead read) {
    switch (read) {
        case ReleaseRead::Read: return ReleaseInformation::Present;
        case ReleaseRead::Missing:
        case ReleaseRead::ReparsePoint: return ReleaseInformation::Missing;
        case ReleaseRead::Unreadable: break;
    }
    return ReleaseInformation::Unreadable;
}

}  // namespace

bool IsVolumeRoot(const WCHAR* root) {
    WideView text(root ? root : TEXT(""));
    if (StartsWith(text, TEXT("\\\\?\\"))) {
        text.remove_prefix(4);
        if (text.size() >= 4 && (text[0] | 0x20) == 'u' && (text[1] | 0x20) == 'n' &&
            (text[2] | 0x20) == 'c' && text[3] == '\\')
            return IsShareRoot(After(text, 4));
    }
    if (text.size() >= 2 && text[1] == ':')
        return text.find_first_not_of(WCHAR('\\'), 2) == WideView::npos;
    if (StartsWith(text, TEXT("\\\\"))) return IsShareRoot(After(text, 2));
    return false;
}

ReleaseInformation CheckReleaseInformation() {
    OwnedString root(TakeInstallRoot());
    if (!root.get()) return ReleaseInformation::Unreadable;
    OwnedBytes contents;
    return StateOf(ReadReleaseFile(root.get(), contents));
}

ReleaseInformation CheckTracedReleaseInformation() {
    OwnedString root(TakeInstallRoot());
    if (!root.get()) {
        Say(TEXT("the release information cannot be told there or not, and its values are not "
                 "used: the program's own path is not available"));
        return ReleaseInformation::Unreadable;
    }
    OwnedBytes contents;
    const ReleaseRead read = ReadReleaseFile(root.get(), contents);
    if (read == ReleaseRead::Missing) {
        OwnedString file(ComposeReleaseFilePath(root.get()));
        Say(TEXT("no release information: no file at"), file.get());
    } else if (read == ReleaseRead::ReparsePoint) {
        OwnedString file(ComposeReleaseFilePath(root.get()));
        ProgramLine()
            .Text(TEXT("no release information: "))
            .Value(file.get())
            .Text(TEXT(" is not read through a reparse point, and the program acts as without "
                       "it"))
            .Emit();
    }
    return StateOf(read);
}

WCHAR* TakeTracedInstallRoot() {
    WCHAR* root = TakeInstallRoot();
    if (root && IsVolumeRoot(root)) {
        // The program lies fewer than four folders below a drive's or a share's root. What is
        // found there is no installation's: any user may make folders in a drive's root.
        Say(TEXT("no installation root: the program lies too close to the root of its drive "
                 "or share, which is no installation; nothing is done:"),
            root);
        ReleaseString(root);
    } else if (root) {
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
            .Text(TEXT(" did not settle: the release information changed or could not be "
                       "read while it was read; its values are not used"))
            .Emit();
    } else if (value[0] == 0) {
        ProgramLine().Text(attribute).Text(TEXT(" is absent or empty")).Emit();
    } else {
        Say(attribute, value);
    }
    return value;
}
