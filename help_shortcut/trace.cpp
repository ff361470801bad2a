/*
 * Puts the library's operation reports into words as debug trace lines, for the one program run
 * that is alive, and hands the changes among them on for the shell. While a ProgramRun lives, its
 * static Observe is the registered observer; it builds a line, emits it and, for a folder or file
 * made or removed, calls AnnounceChange. The pointer current ties Observe and the free Say
 * functions to that run, so it is set before the observer is registered and cleared as the last
 * step. A TraceLine only gathers text in a fixed buffer, and nothing leaves it before Emit.
 */
#include "help_shortcut/trace.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/shell_changes.h"
#include "support/internal/text.h"

namespace {

// What ends a line that had no room left.
constexpr WCHAR kLineCut[] = TEXT(" [line cut]");
// 11 here: the 12 elements of the array less the terminator. Put keeps this much room free at the
// end of the buffer.
constexpr std::size_t kLineCutLength = sizeof kLineCut / sizeof kLineCut[0] - 1;

// The run that is alive, null before and after it. It owns nothing, and a run's end sets it to
// null, not to an earlier run, so runs must follow one another and not overlap.
const ProgramRun* current = nullptr;

const WCHAR* PieceWords(PathPiece piece) {
    switch (piece) {
        case PathPiece::Subfolder: return TEXT("the subfolder");
        case PathPiece::Name: return TEXT("the link's name");
        case PathPiece::Suffix: return TEXT("the link's suffix");
        case PathPiece::Link: return TEXT("the link's file name");
        case PathPiece::Folder: return TEXT("the folder");
    }
    // Reached by a value without a case above, so that the caller has words to print and never a
    // null pointer.
    return TEXT("the text");
}

// Each phrase follows the refused value and a colon in the trace line, which is why most of them
// speak of the value as "it".
const WCHAR* RuleWords(PathRule rule) {
    switch (rule) {
        case PathRule::Accepted: return TEXT("accepted");
        case PathRule::NoLeadingSeparator:
            return TEXT("it does not begin with a backslash, so it would name a sibling of the "
                        "Programs folder");
        case PathRule::NothingBelow: return TEXT("it names the Programs folder itself");
        case PathRule::ForbiddenCharacter:
            return TEXT("it holds a drive colon, a slash or a character Windows forbids in "
                        "names");
        case PathRule::SeparatorInPiece:
            return TEXT("it holds a backslash or a slash, where one name is wanted");
        case PathRule::DotsAndBlanksOnly: return TEXT("it is made of dots and blanks alone");
        case PathRule::DeviceName: return TEXT("it is a device name (CON, NUL, COM1...)");
        case PathRule::PathTooLong:
            return TEXT("the path would be longer than the deleting side and the shell take");
    }
    return TEXT("a rule was broken");
}

}  // namespace

// The calls in the body go through Put, which relies on length_ and full_ having their initial
// values from the class. A silent line is composed like any other; only Emit treats it
// differently.
TraceLine::TraceLine(const WCHAR* program, bool silent) : silent_(silent) {
    text_[0] = 0;
    Text(program);
    Text(TEXT(": "));
}

void TraceLine::Put(WCHAR character) {
    if (full_) return;
    // With a capacity of 512 and a mark of 11, characters are taken while length_ is below 500.
    // One more at 500 is dropped and the mark written instead: 500 + 11 is 511, which leaves the
    // last element for the terminator. From then on full_ turns further characters away, so the
    // mark stays at the end and appears once.
    if (length_ + 1 + kLineCutLength >= kTraceLineCapacity) {
        full_ = true;
        for (const WCHAR* at = kLineCut; *at; ++at) text_[length_++] = *at;
    } else {
        text_[length_++] = character;
    }
    text_[length_] = 0;
}

// Digits come out lowest first, so they are collected and then put in reverse. The loop runs at
// least once, which gives 0 a digit, and goes on with zeros up to least: 10 in base 16 with least
// 2 collects A, 0 and puts "0A". The 24 places hold a 64-bit number in base 10 (20 digits); least
// must not exceed 24.
void TraceLine::PutDigits(unsigned long number, unsigned base, std::size_t least) {
    WCHAR digits[24];
    std::size_t count = 0;
    do {
        const auto digit = static_cast<unsigned>(number % base);
        digits[count++] = static_cast<WCHAR>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        number /= base;
    } while (number != 0 || count < least);
    while (count > 0) Put(digits[--count]);
}

TraceLine& TraceLine::Text(const WCHAR* text) {
    for (const WCHAR* at = text; at && *at; ++at) Put(*at);
    return *this;
}

TraceLine& TraceLine::Value(const WCHAR* value) {
    if (!value) return Text(TEXT("(none)"));
    // The length of the whole value, not of the part shown, because the note at the end gives it:
    // of 300 characters the first 260 are put, then ...\" (cut: 300 characters).
    const std::size_t length = TextLength(value);
    Put('"');
    for (std::size_t i = 0; i < length && i < kLongestTraceValue; ++i) {
        const WCHAR character = value[i];
        // A tab becomes \\x09. It counts as one character towards kLongestTraceValue but takes
        // four places in the line, so a value full of such characters can fill the line before its
        // own limit is reached.
        if (character < 0x20 || character == 0x7F) {
            Text(TEXT("\\x"));
            PutDigits(character, 16, 2);
        } else {
            Put(character);
        }
    }
    if (length <= kLongestTraceValue) {
        Put('"');
        return *this;
    }
    Text(TEXT("...\" (cut: "));
    PutDigits(length, 10, 1);
    return Text(TEXT(" characters)"));
}

TraceLine& TraceLine::Code(unsigned long code, CodeKind kind) {
    switch (kind) {
        case CodeKind::HResult:
            Text(TEXT("0x"));
            // Where unsigned long has 64 bits, a negative HRESULT converted to it carries ones in
            // the upper half; the mask leaves the eight digits an HRESULT is known by.
            PutDigits(code & 0xFFFFFFFFUL, 16, 8);
            return *this;
        case CodeKind::Errno:
            Text(TEXT("errno "));
            break;
        case CodeKind::None:
        case CodeKind::Win32Error:
            Text(TEXT("error "));
            break;
    }
    PutDigits(code, 10, 1);
    return *this;
}

TraceLine& TraceLine::Name(const char* name) {
    for (const char* at = name; at && *at; ++at) Put(static_cast<WCHAR>(*at));
    return *this;
}

TraceLine& TraceLine::Number(unsigned long number) {
    PutDigits(number, 10, 1);
    return *this;
}

// current comes first: Observe drops reports without it. The observer that was registered before
// is kept for the destructor to put back.
ProgramRun::ProgramRun(const WCHAR* program) : program_(program) {
    current = this;
    previous_ = SetOperationObserver(&ProgramRun::Observe);
    Line().Text(TEXT("version ")).Text(HelpShortcutVersion).Text(TEXT(" starts")).Emit();
}

ProgramRun::~ProgramRun() {
    // The order matters: the announced changes are flushed first, then the earlier observer
    // returns, so that no report reaches this run any more. The closing line still needs current,
    // which is why it is cleared after that.
    FlushChanges();
    SetOperationObserver(previous_);
    Say(TEXT("ends"));
    current = nullptr;
}

// With no run alive this gives a silent line, so Say may be called at any time and its text then
// goes nowhere.
TraceLine ProgramLine() { return current ? current->Line() : TraceLine(TEXT(""), true); }

void Say(const WCHAR* words) { ProgramLine().Text(words).Emit(); }

void Say(const WCHAR* words, const WCHAR* value) {
    ProgramLine().Text(words).Text(TEXT(" ")).Value(value).Emit();
}

// Registered as a plain function, hence static: it finds its run through current. The report's
// pointers are read during the call and not kept.
void ProgramRun::Observe(const OperationReport& report) {
    if (!current) return;
    switch (report.event) {
        case OperationEvent::ProgramsFolder:
            // A null path is the report that no folder was found, so it gets its own sentence
            // instead of "(none)".
            if (report.path) {
                Say(TEXT("Programs folder"), report.path);
            } else {
                Say(TEXT("no Programs folder could be had: nothing is written or "
                                  "deleted"));
            }
            return;
        case OperationEvent::CompositionRefused: {
            TraceLine line = current->Line();
            // This event must come with a check, which is read without a test for null. A
            // component of 0 stands for no particular one and is left out of the line.
            line.Text(TEXT("refused ")).Text(PieceWords(report.check->piece));
            line.Text(TEXT(" ")).Value(report.path);
            if (report.check->component != 0)
                line.Text(TEXT(", component ")).Number(report.check->component);
            line.Text(TEXT(": ")).Text(RuleWords(report.check->rule));
            line.Text(TEXT("; nothing is written or deleted")).Emit();
            return;
        }
        case OperationEvent::LinkComposed:
            Say(TEXT("link"), report.path);
            return;
        case OperationEvent::FolderCreated:
            Say(TEXT("created folder"), report.path);
            AnnounceChange(SHCNE_MKDIR, report.path);
            return;
        case OperationEvent::LinkSaved:
            // Windows does not document that the link object's save tells the shell, and
            // Wine's does not: the new file is announced here (a second notice of the same
            // creation costs the shell nothing).
            Say(TEXT("saved link"), report.path);
            AnnounceChange(SHCNE_CREATE, report.path);
            return;
        case OperationEvent::LinkDeleted:
            Say(TEXT("deleted link"), report.path);
            AnnounceChange(SHCNE_DELETE, report.path);
            return;
        case OperationEvent::LinkAbsent:
            Say(TEXT("no link to delete at"), report.path);
            return;
        case OperationEvent::FileCreated:
            Say(TEXT("created the missing file"), report.path);
            AnnounceChange(SHCNE_CREATE, report.path);
            return;
        case OperationEvent::FolderRemoved:
            Say(TEXT("removed folder"), report.path);
            AnnounceChange(SHCNE_RMDIR, report.path);
            return;
        case OperationEvent::FolderKept: {
            TraceLine line = current->Line();
            line.Text(TEXT("kept folder ")).Value(report.path).Text(TEXT(": "));
            if (report.code == ERROR_FILE_EXISTS) {
                line.Text(TEXT("the shell lists an item in it"));
            } else if (report.code == static_cast<unsigned long>(E_FAIL)) {
                line.Text(TEXT("no such folder"));
            } else {
                line.Text(TEXT("the shell's listing failed with ")).Code(report.code, report.codeKind);
            }
            line.Emit();
            return;
        }
        case OperationEvent::ReparsePointRefused: {
            TraceLine line = current->Line();
            line.Text(TEXT("refused ")).Value(report.path);
            // leadsTo is optional: with it the line tells where the path really lies, without it
            // only that the path is a reparse point.
            if (report.leadsTo) {
                line.Text(TEXT(": it lies elsewhere, at ")).Value(report.leadsTo);
            } else {
                line.Text(TEXT(": it is a reparse point (a junction, mount point or symbolic "
                               "link)"));
            }
            line.Text(TEXT("; nothing is written or deleted through it")).Emit();
            return;
        }
        case OperationEvent::LinkPathTooLong:
            // For this event code is a count of characters and no error code, so it goes through
            // Number, and call names the part of the link that the path was meant for.
            current->Line()
                .Text(TEXT("refused the link's "))
                .Name(report.call)
                .Text(TEXT(" "))
                .Value(report.path)
                .Text(TEXT(": its "))
                .Number(report.code)
                .Text(TEXT(" characters are more than a link keeps as a path; nothing is "
                           "written"))
                .Emit();
            return;
        case OperationEvent::SystemFolderKept:
            current->Line()
                .Text(TEXT("kept folder "))
                .Value(report.path)
                .Text(TEXT(": it is one of the system's own folders"))
                .Emit();
            return;
        case OperationEvent::PlatformFailure: {
            TraceLine line = current->Line();
            line.Name(report.call);
            if (report.path) line.Text(TEXT(" ")).Value(report.path);
            line.Text(TEXT(" failed"));
            // Code would print a number of kind None as "error N", so a failure without a code
            // ends at "failed".
            if (report.codeKind != CodeKind::None)
                line.Text(TEXT(": ")).Code(report.code, report.codeKind);
            line.Emit();
            return;
        }
    }
}
