#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/program_run.h"
#include "support/internal/owned_text.h"
#include "support/internal/text.h"
#include "support/strings_paths.h"

OwnedString ComposeHelpSubfolder(const WCHAR* folder) {
    return JoinTexts({TEXT("\\"), folder, TEXT("\\Help\\")});
}

OwnedString TakeInstallRoot() {
    OwnedString root(TakeText(GetInstallRoot));
    if (root && root.get()[0] == 0) root.reset();
    return root;
}

OwnedString TakeSettledValue(int (*lookup)(WCHAR**)) { return TakeTextByReference(lookup); }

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

// The file the installation's lookups read, or null without an installation root.
OwnedString ReleaseInformationFile() {
    OwnedString root(TakeInstallRoot());
    if (!root) return OwnedString();
    return JoinTexts({root, TEXT("\\commonfiles\\globalsettings\\relinfo.xml")});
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

OwnedString TakeTracedInstallRoot() {
    OwnedString root(TakeInstallRoot());
    if (root && IsVolumeRoot(root.get())) {
        // The program lies fewer than four folders below a drive's or a share's root. What is
        // found there is no installation's: any user may make folders in a drive's root.
        Say(TEXT("no installation root: the program lies too close to the root of its drive "
                 "or share, which is no installation; nothing is done:"),
            root.get());
        root.reset();
    } else if (root) {
        Say(TEXT("installation root"), root.get());
    } else {
        Say(TEXT("no installation root: the program's own path is not available; nothing is "
                 "done"));
    }
    return root;
}

OwnedString TakeTracedValue(int (*lookup)(WCHAR**), const WCHAR* attribute) {
    OwnedString value(TakeSettledValue(lookup));
    if (!value) {
        ProgramLine()
            .Text(attribute)
            .Text(TEXT(" did not settle: the release information changed while it was read; "
                       "its values are not used"))
            .Emit();
    } else if (value.get()[0] == 0) {
        ProgramLine().Text(attribute).Text(TEXT(" is absent or empty")).Emit();
    } else {
        Say(attribute, value.get());
    }
    return value;
}
