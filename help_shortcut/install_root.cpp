#include "help_shortcut/install_root.h"

#include "help_shortcut/program_run.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"

namespace {

WideView After(WideView text, std::size_t count) {
    text.remove_prefix(count < text.size() ? count : text.size());
    return text;
}

// What follows "X:": separators alone are the drive's root; nothing, or anything that does
// not begin with a separator, is relative to the drive's current folder ("C:", "C:Suite").
RootKind ClassifyDrivePath(WideView rest) {
    if (rest.empty() || rest[0] != '\\') return RootKind::NotAbsolute;
    if (rest.find_first_not_of(WCHAR('\\')) == WideView::npos) return RootKind::VolumeRoot;
    return RootKind::Usable;
}

// What follows the "\\" of a network path: a server's name, then the share's and folders,
// in any spelling of separators. No server name, or the names "." and "?" of the device
// namespaces, is no share; the server or the share alone is a volume's root.
RootKind ClassifySharePath(WideView rest) {
    const std::size_t serverEnd = rest.find(WCHAR('\\'));
    const WideView server(rest.data(), serverEnd == WideView::npos ? rest.size() : serverEnd);
    if (server.empty() || server == WideView(TEXT(".")) || server == WideView(TEXT("?")))
        return RootKind::NotAbsolute;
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
    return components <= 2 ? RootKind::VolumeRoot : RootKind::Usable;
}

bool IsDriveForm(WideView text) {
    return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':';
}

bool IsUncForm(WideView text) { return StartsWithAsciiBlind(text, TEXT("UNC\\")); }

void SayNone(ProgramRun& run, const WCHAR* why, const WCHAR* root) {
    TraceLine line = run.Line();
    line.Text(TEXT("no installation root: ")).Text(why).Text(TEXT("; nothing is done"));
    if (root) line.Text(TEXT(": ")).Value(root);
    line.Emit();
}

// Why a root of that kind is none, in the words of where it came from; null for a usable one.
const WCHAR* WhyNone(RootKind kind, RootSource source) {
    const bool program = source == RootSource::ProgramPath;
    switch (kind) {
        case RootKind::NotAbsolute:
            return program ? TEXT(
                                 "the program's path gives one that is not absolute (a drive "
                                 "letter and a backslash, or a network share), which would "
                                 "be taken relative to the current folder")
                           : TEXT(
                                 "CustomActionData is not an absolute path (a drive letter "
                                 "and a backslash, or a network share)");
        case RootKind::VolumeRoot:
            // A program that lies fewer than four folders below a drive's or a share's root.
            return program ? TEXT(
                                 "the program lies too close to the root of its drive or "
                                 "share, which is no installation")
                           : TEXT(
                                 "CustomActionData names the root of a drive or share, which "
                                 "is no installation");
        case RootKind::Usable:
            break;
    }
    return nullptr;
}

// The installer's directory properties end in a backslash; the folder must be there.
OwnedString CheckedCustomActionRoot(ProgramRun& run, const WCHAR* given) {
    // A usable root has a name after its last separators: they go, as a program's own root
    // has none.
    OwnedString root(JoinTexts({given}));
    for (std::size_t length = TextLength(root.get()); root.get()[length - 1] == '\\';)
        root.get()[--length] = 0;
    const DWORD attributes = GetFileAttributesW(root.get());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        run.Line()
            .Text(TEXT("no installation root: the folder CustomActionData names cannot be "
                       "found or read (GetFileAttributesW: "))
            .Code(error, CodeKind::Win32Error)
            .Text(TEXT("); nothing is done: "))
            .Value(root.get())
            .Emit();
        return OwnedString();
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SayNone(run, TEXT("CustomActionData names a file, not a folder"), root.get());
        return OwnedString();
    }
    return root;
}

}  // namespace

RootKind ClassifyInstallRoot(const WCHAR* root) {
    WideView text(root ? root : TEXT(""));
    if (StartsWith(text, TEXT("\\\\?\\"))) {
        text.remove_prefix(4);
        if (IsUncForm(text)) return ClassifySharePath(After(text, 4));
        return IsDriveForm(text) ? ClassifyDrivePath(After(text, 2)) : RootKind::NotAbsolute;
    }
    if (IsDriveForm(text)) return ClassifyDrivePath(After(text, 2));
    if (StartsWith(text, TEXT("\\\\"))) return ClassifySharePath(After(text, 2));
    return RootKind::NotAbsolute;
}

OwnedString AcceptInstallRoot(ProgramRun& run, const WCHAR* root, RootSource source) {
    const bool program = source == RootSource::ProgramPath;
    if (!root) {
        SayNone(run,
                program ? TEXT("the program's own path is not available")
                        : TEXT("CustomActionData could not be read"),
                nullptr);
        return OwnedString();
    }
    if (!program && !root[0]) {
        SayNone(run, TEXT("CustomActionData is empty"), nullptr);
        return OwnedString();
    }
    if (const WCHAR* why = WhyNone(ClassifyInstallRoot(root), source)) {
        SayNone(run, why, root);
        return OwnedString();
    }
    OwnedString accepted(program ? JoinTexts({root}) : CheckedCustomActionRoot(run, root));
    if (accepted) run.Say(TEXT("installation root"), accepted.get());
    return accepted;
}
