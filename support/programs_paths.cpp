#include "InstallSupportProgramInterface/programs_paths.h"

#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"

namespace {

bool IsForbiddenInNames(WCHAR c) {
    return c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
           c == '*' || c == '/';
}

// The first count characters (at most all of them). Not substr, whose range check throws and
// would bring the C++ runtime's exception machinery into the programs.
WideView Head(WideView text, std::size_t count) {
    return WideView(text.data(), count < text.size() ? count : text.size());
}

bool SameName(WideView name, const char* device) {
    std::size_t i = 0;
    for (; device[i]; ++i)
        if (i >= name.size() || AsciiUpper(name[i]) != static_cast<WCHAR>(device[i])) return false;
    return i == name.size();
}

// The name Windows' device lookup sees: up to the first dot, without trailing blanks.
bool IsDeviceName(WideView component) {
    WideView base = Head(component, component.find(WCHAR('.')));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (SameName(base, device)) return true;
    WideView stem = Head(base, 3);
    if (base.size() == 4 && (SameName(stem, "COM") || SameName(stem, "LPT"))) {
        // The digits 0 to 9 (0 is reserved too), and the superscripts one, two and three.
        WCHAR digit = base[3];
        return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

bool IsDotOrBlank(WCHAR c) { return c == '.' || c == ' '; }

PathCheck Refused(PathRule rule, PathPiece piece, std::size_t component) {
    PathCheck check;
    check.rule = rule;
    check.piece = piece;
    check.component = component;
    return check;
}

// The components of rest, separated by backslashes, numbered from 1.
PathCheck CheckComponents(WideView rest, PathPiece piece) {
    for (std::size_t number = 1;; ++number) {
        std::size_t end = rest.find(WCHAR('\\'));
        WideView component = Head(rest, end);
        bool onlyDotsAndBlanks = !component.empty();
        for (WCHAR c : component) {
            if (IsForbiddenInNames(c)) return Refused(PathRule::ForbiddenCharacter, piece, number);
            if (!IsDotOrBlank(c)) onlyDotsAndBlanks = false;
        }
        if (onlyDotsAndBlanks) return Refused(PathRule::DotsAndBlanksOnly, piece, number);
        if (IsDeviceName(component)) return Refused(PathRule::DeviceName, piece, number);
        if (end == WideView::npos) return PathCheck{};
        rest.remove_prefix(end + 1);
    }
}

// Reduces every run of backslashes to one and drops the trailing dots and blanks of every
// component, in place: the form in which no platform rule changes a name any more.
void Normalize(WCHAR* text) {
    WCHAR* out = text;
    WCHAR* componentStart = text;
    for (const WCHAR* in = text;; ++in) {
        WCHAR c = *in;
        if (c == '\\' || c == 0) {
            while (out > componentStart && IsDotOrBlank(out[-1])) --out;
            if (c == 0) break;
            if (out > text && out[-1] == '\\') continue;
            *out++ = c;
            componentStart = out;
        } else {
            *out++ = c;
        }
    }
    *out = 0;
}

// The length of the folder part of a normalised text below the Programs folder: up to its
// last backslash (without it), or all of it.
std::size_t FolderLength(WideView below, bool isLink) {
    if (!isLink) {
        while (!below.empty() && below.back() == '\\') below.remove_suffix(1);
        return below.size();
    }
    std::size_t last = below.rfind(WCHAR('\\'));
    return last == WideView::npos ? 0 : last;
}

}  // namespace

PathCheck CheckRelativePath(const WCHAR* text) {
    if (!text || !text[0]) return PathCheck{};
    if (text[0] != '\\') return Refused(PathRule::NoLeadingSeparator, PathPiece::Subfolder, 0);
    // The component before the leading backslash is empty; the first named one is 1.
    PathCheck check = CheckComponents(WideView(text + 1), PathPiece::Subfolder);
    return check;
}

PathCheck CheckLinkPiece(const WCHAR* text, PathPiece piece) {
    for (const WCHAR* at = text; at && *at; ++at) {
        if (*at == '\\' || *at == '/') return Refused(PathRule::SeparatorInPiece, piece, 0);
        if (IsForbiddenInNames(*at)) return Refused(PathRule::ForbiddenCharacter, piece, 0);
    }
    return PathCheck{};
}

bool IsPlainRelativePath(const WCHAR* text) { return CheckRelativePath(text).accepted(); }

bool IsPlainLinkName(const WCHAR* text) { return CheckLinkPiece(text, PathPiece::Name).accepted(); }

namespace {

// The length rule and the check of the normalised text, for both compositions.
OwnedString Finish(OperationRun& run, OwnedString below, bool isLink, std::size_t programsLength,
                   PathCheck& check) {
    Normalize(below.get());
    WideView text(below.get());
    const PathPiece piece = isLink ? PathPiece::Link : PathPiece::Folder;
    if (isLink) {
        // The file name, where the name, the suffix and ".lnk" meet: "NUL .lnk" is a device.
        // (npos + 1 is 0: a text without a backslash is all file name.)
        WideView fileName(text);
        fileName.remove_prefix(text.rfind(WCHAR('\\')) + 1);
        check = CheckComponents(fileName, PathPiece::Link);
    } else if (text.find_first_not_of(WCHAR('\\')) == WideView::npos) {
        check = Refused(PathRule::NothingBelow, piece, 0);
    }
    if (check.accepted() && (programsLength + FolderLength(text, isLink) > kLongestFolderPath ||
                             (isLink && programsLength + text.size() > kLongestLinkPath)))
        check = Refused(PathRule::PathTooLong, piece, 0);
    if (check.accepted()) return below;
    run.ReportRefusal(check, below.get());
    return OwnedString();
}

}  // namespace

OwnedString ComposeLinkBelowPrograms(OperationRun& run, const WCHAR* subfolder, const WCHAR* name,
                                     const WCHAR* suffix, bool blankBeforeEmptySuffix,
                                     std::size_t programsLength, PathCheck& check) {
    check = CheckRelativePath(subfolder);
    if (check.accepted()) check = CheckLinkPiece(name, PathPiece::Name);
    if (check.accepted()) check = CheckLinkPiece(suffix, PathPiece::Suffix);
    if (!check.accepted()) {
        run.ReportRefusal(check, check.piece == PathPiece::Name     ? name
                                 : check.piece == PathPiece::Suffix ? suffix
                                                                    : subfolder);
        return OwnedString();
    }
    const bool blank = blankBeforeEmptySuffix || TextLength(suffix) != 0;
    return Finish(run,
                  JoinTexts({subfolder, TEXT("\\"), name, blank ? TEXT(" ") : nullptr, suffix,
                             TEXT(".lnk")}),
                  true, programsLength, check);
}

OwnedString ComposeFolderBelowPrograms(OperationRun& run, const WCHAR* relativePath,
                                       std::size_t programsLength, PathCheck& check) {
    check = CheckRelativePath(relativePath);
    if (check.accepted() && TextLength(relativePath) == 0)
        check = Refused(PathRule::NothingBelow, PathPiece::Folder, 0);
    if (!check.accepted()) {
        run.ReportRefusal(check, relativePath);
        return OwnedString();
    }
    return Finish(run, JoinTexts({relativePath}), false, programsLength, check);
}

OwnedString ComposeLinkInPrograms(OperationRun& run, const WCHAR* programs, const WCHAR* subfolder,
                                  const WCHAR* name, const WCHAR* suffix,
                                  bool blankBeforeEmptySuffix) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return OwnedString();
    PathCheck check;
    OwnedString below(ComposeLinkBelowPrograms(run, subfolder, name, suffix, blankBeforeEmptySuffix,
                                               programsLength, check));
    if (!below) return OwnedString();
    OwnedString link(JoinTexts({programs, below}));
    run.ReportPath(OperationEvent::LinkComposed, link.get());
    return link;
}

OwnedString ComposeFolderInPrograms(OperationRun& run, const WCHAR* programs,
                                    const WCHAR* relativePath) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return OwnedString();
    PathCheck check;
    OwnedString below(ComposeFolderBelowPrograms(run, relativePath, programsLength, check));
    if (!below) return OwnedString();
    return OwnedString(JoinTexts({programs, below}));
}
