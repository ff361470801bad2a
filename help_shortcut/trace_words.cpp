#include "help_shortcut/trace_words.h"

namespace {

// These nouns follow "refused " in the line and stand before the quoted value, so they carry their
// article and no punctuation.
const WCHAR* PieceWords(PathPiece piece) {
    switch (piece) {
        case PathPiece::Subfolder:
            return TEXT("the subfolder");
        case PathPiece::Name:
            return TEXT("the link's name");
        case PathPiece::Suffix:
            return TEXT("the link's suffix");
        case PathPiece::Link:
            return TEXT("the link's file name");
        case PathPiece::Folder:
            return TEXT("the folder");
    }
    // For a value that has no case above; the sentence stays readable and Text gets a real string.
    return TEXT("the text");
}

const WCHAR* RuleWords(PathRule rule) {
    switch (rule) {
        case PathRule::Accepted:
            return TEXT("accepted");
        case PathRule::NoLeadingSeparator:
            return TEXT(
                "it does not begin with a backslash, so it would name a sibling of the "
                "Programs folder");
        case PathRule::NothingBelow:
            return TEXT("it names the Programs folder itself");
        case PathRule::ForbiddenCharacter:
            return TEXT(
                "it holds a drive colon, a slash or a character Windows forbids in "
                "names");
        case PathRule::SeparatorInPiece:
            return TEXT("it holds a backslash or a slash, where one name is wanted");
        case PathRule::DotsAndBlanksOnly:
            return TEXT("it is made of dots and blanks alone");
        case PathRule::DeviceName:
            return TEXT("it is a device name (CON, NUL, COM1...)");
        case PathRule::PathTooLong:
            return TEXT("the path would be longer than the deleting side and the shell take");
    }
    return TEXT("a rule was broken");
}

// An event that its path alone tells: the words, then the path.
void WritePath(TraceLine& line, const WCHAR* words, const WCHAR* path) {
    // Value puts the path in quotes and cuts it when it is too long; a null path shows as (none).
    line.Text(words).Text(TEXT(" ")).Value(path);
}

// Needs report.check, which is read without a test. A refused second component gives, in order:
// the piece, the quoted value, ", component 2", a colon and the broken rule.
void WriteRefusal(TraceLine& line, const OperationReport& report) {
    line.Text(TEXT("refused ")).Text(PieceWords(report.check->piece));
    line.Text(TEXT(" ")).Value(report.path);
    // 0 means that the refusal concerns no single component, so no number is printed.
    if (report.check->component != 0)
        line.Text(TEXT(", component ")).Number(report.check->component);
    line.Text(TEXT(": ")).Text(RuleWords(report.check->rule));
    line.Text(TEXT("; nothing is written or deleted"));
}

// Two codes have a plain meaning for a folder that was kept; any other is shown as a failure of
// the listing, with its number.
void WriteFolderKept(TraceLine& line, const OperationReport& report) {
    line.Text(TEXT("kept folder ")).Value(report.path).Text(TEXT(": "));
    // A number means something only together with its kind, so both are compared.
    // ERROR_FILE_EXISTS is 80: as a Win32 error it tells of an item in the folder, while 80 of
    // kind Errno falls through to the last branch and reads "errno 80".
    const bool win32 = report.codeKind == CodeKind::Win32Error;
    const bool hresult = report.codeKind == CodeKind::HResult;
    if (win32 && report.code == ERROR_FILE_EXISTS) {
        line.Text(TEXT("the shell lists an item in it"));
    } else if (hresult && report.code == static_cast<unsigned long>(E_FAIL)) {
        line.Text(TEXT("no such folder"));
    } else {
        line.Text(TEXT("the shell's listing failed with ")).Code(report.code, report.codeKind);
    }
}

void WriteReparsePoint(TraceLine& line, const OperationReport& report) {
    line.Text(TEXT("refused ")).Value(report.path);
    // The target is told when the report has one; otherwise the line names only the kind of thing
    // the path is.
    if (report.leadsTo) {
        line.Text(TEXT(": it lies elsewhere, at ")).Value(report.leadsTo);
    } else {
        line.Text(TEXT(": it is a reparse point (a junction, mount point or symbolic link)"));
    }
    line.Text(TEXT("; nothing is written or deleted through it"));
}

// Here code holds the path's length in characters, not an error, and call names which of the
// link's paths is meant. Printing it with Code would turn the length into "error N".
void WriteLinkPathTooLong(TraceLine& line, const OperationReport& report) {
    line.Text(TEXT("refused the link's ")).Name(report.call).Text(TEXT(" ")).Value(report.path);
    line.Text(TEXT(": its ")).Number(report.code);
    line.Text(TEXT(" characters are more than a link keeps as a path; nothing is written"));
}

// A full line reads: the call's name, the quoted path if there is one, " failed", then the code,
// as in "failed: error 5" or "failed: 0x80004005".
void WriteFailure(TraceLine& line, const OperationReport& report) {
    line.Name(report.call);
    if (report.path) line.Text(TEXT(" ")).Value(report.path);
    line.Text(TEXT(" failed"));
    // Kind None carries no code worth showing, and Code would label it "error", so the line stops
    // before it.
    if (report.codeKind != CodeKind::None) line.Text(TEXT(": ")).Code(report.code, report.codeKind);
}

}  // namespace

void WriteReport(TraceLine& line, const OperationReport& report) {
    switch (report.event) {
        case OperationEvent::ProgramsFolder:
            return WritePath(line, TEXT("Programs folder"), report.path);
        case OperationEvent::NoProgramsFolder:
            line.Text(TEXT("no Programs folder could be had: nothing is written or deleted"));
            return;
        case OperationEvent::CompositionRefused:
            return WriteRefusal(line, report);
        case OperationEvent::LinkComposed:
            return WritePath(line, TEXT("link"), report.path);
        case OperationEvent::FolderCreated:
            return WritePath(line, TEXT("created folder"), report.path);
        case OperationEvent::LinkSaved:
            return WritePath(line, TEXT("saved link"), report.path);
        case OperationEvent::LinkDeleted:
            return WritePath(line, TEXT("deleted link"), report.path);
        case OperationEvent::LinkAbsent:
            return WritePath(line, TEXT("no link to delete at"), report.path);
        case OperationEvent::FileCreated:
            return WritePath(line, TEXT("created the missing file"), report.path);
        case OperationEvent::FolderRemoved:
            return WritePath(line, TEXT("removed folder"), report.path);
        case OperationEvent::FolderKept:
            return WriteFolderKept(line, report);
        case OperationEvent::PlatformFailure:
            return WriteFailure(line, report);
        case OperationEvent::ReparsePointRefused:
            return WriteReparsePoint(line, report);
        case OperationEvent::LinkPathTooLong:
            return WriteLinkPathTooLong(line, report);
        case OperationEvent::SystemFolderKept:
            line.Text(TEXT("kept folder ")).Value(report.path);
            line.Text(TEXT(": it is one of the system's own folders"));
            return;
        case OperationEvent::LinkReplaced:
            line.Text(TEXT("replacing link ")).Value(report.path);
            line.Text(TEXT(" of another installation: it opens ")).Value(report.leadsTo);
            return;
    }
}
