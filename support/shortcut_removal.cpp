// Deleting Start Menu links.
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/programs_paths.h"
#include "InstallSupportProgramInterface/reparse_points.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupportPrivate/file_errors.h"

namespace {

// Deletes programs followed by below, unless a reparse point on the way or at the link file
// would have the deletion land elsewhere (DeleteFileW follows a link under Wine, and a folder
// link on the way everywhere).
void DeleteLinkBelow(OperationRun& run, const WCHAR* programs, const WCHAR* below) {
    OwnedString link(JoinTexts({programs, below}));
    run.ReportPath(OperationEvent::LinkComposed, link.get());
    DeleteLinkFileIn(run, programs, link.get());
}

// Which of the link's spellings a deletion takes: the deleting side's own (a blank and the
// suffix only for a non-empty suffix), that and the creating side's (a blank before ".lnk"
// also for an empty suffix), or the creating side's alone.
enum class LinkForms { Deleting, Both, Created };

// Deletes programs\subfolder\name[ suffix].lnk in the forms asked for. Nothing is deleted
// when the creating side would refuse the composition (programs_paths.h), or when there is
// no Programs folder (null or empty): false.
bool DeleteProgramsLinks(OperationRun& run, const WCHAR* programs, const WCHAR* subfolder,
                         const WCHAR* name, const WCHAR* suffix, LinkForms forms) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) {
        run.ReportOperation({OperationEvent::NoProgramsFolder});
        return false;
    }
    run.ReportPath(OperationEvent::ProgramsFolder, programs);
    PathCheck check;
    // The blank form differs from the deleting side's by a blank before ".lnk" for an empty
    // suffix: where that one character breaks the length rule the link the creating side
    // would have written is not there to delete, and nothing is.
    const bool withCreated = forms != LinkForms::Deleting;
    OwnedString created = withCreated ? ComposeLinkBelowPrograms(run, subfolder, name, suffix, true,
                                                                 programsLength, check)
                                      : OwnedString();
    if (withCreated && !created.get()) return false;
    OwnedString deleting(
        ComposeLinkBelowPrograms(run, subfolder, name, suffix, false, programsLength, check));
    if (!deleting.get()) return false;

    const bool sameForm = TextLength(suffix) != 0;
    if (forms != LinkForms::Created) DeleteLinkBelow(run, programs, deleting.get());
    if (withCreated && !(sameForm && forms == LinkForms::Both))
        DeleteLinkBelow(run, programs, created.get());
    return true;
}

// The same in the Programs folder as the public operations take it, at the call, for a
// silent run.
bool DeleteProgramsLinks(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix,
                         LinkForms forms) {
    OwnedString programs(QueryProgramsFolder());
    OperationRun silent;
    return DeleteProgramsLinks(silent, programs.get(), subfolder, name, suffix, forms);
}

}  // namespace

// Under Wine DeleteFileW follows a link at the file itself, and everywhere a folder link on
// the way carries the deletion elsewhere.
int DeleteLinkFileIn(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath) {
    return NoReparsePointBelow(run, programs, linkPath) ? DeleteLinkFile(run, linkPath) : E_FAIL;
}

int DeleteLinkFile(const WCHAR* path) {
    OperationRun silent;
    return DeleteLinkFile(silent, path);
}

int DeleteLinkFile(OperationRun& run, const WCHAR* path) {
    OwnedString quoted(JoinTexts({TEXT("\""), path, TEXT("\"")}));
    BOOL plain = DeleteFileW(path);
    if (plain) {
        run.ReportPath(OperationEvent::LinkDeleted, path);
    } else {
        const DWORD error = GetLastError();
        if (IsMissingError(error)) {
            run.ReportPath(OperationEvent::LinkAbsent, path);
        } else {
            run.ReportLastError("DeleteFileW", path);
        }
    }
    // A quoted path names no file (Windows refuses quotes in names), so this second try is
    // expected to fail: only what it deletes is told.
    BOOL inQuotes = DeleteFileW(quoted.get());
    if (inQuotes) run.ReportPath(OperationEvent::LinkDeleted, quoted.get());
    return plain || inQuotes ? 0 : E_FAIL;
}

int DeleteProgramsShortcut(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix) {
    DeleteProgramsLinks(subfolder, name, suffix, LinkForms::Deleting);
    return 0;
}

int DeleteProgramsShortcutAsCreatedIn(OperationRun& run, const WCHAR* programs,
                                      const WCHAR* subfolder, const WCHAR* name,
                                      const WCHAR* suffix) {
    return DeleteProgramsLinks(run, programs, subfolder, name, suffix, LinkForms::Created)
               ? S_OK
               : S_FALSE;
}

int DeleteProgramsShortcutAsCreated(const WCHAR* subfolder, const WCHAR* name,
                                    const WCHAR* suffix) {
    OwnedString programs(QueryProgramsFolder());
    OperationRun silent;
    return DeleteProgramsShortcutAsCreatedIn(silent, programs.get(), subfolder, name, suffix);
}

// With an empty revision the link was created as "name .lnk" (the blank stays before an
// empty suffix on creation), so that form is deleted too.
int DeleteProgramsShortcutWithRevision(const WCHAR* subfolder, const WCHAR* name) {
    OwnedString revision(TakeTextByReference(GetShortcutRevision));
    DeleteProgramsLinks(subfolder, name, revision.get(), LinkForms::Both);
    return 0;
}

int DeleteProgramsShortcutWithLiteralRevision(const WCHAR* subfolder, const WCHAR* name) {
    return DeleteProgramsShortcut(subfolder, name, ShortcutRevisionLiteral);
}

int DeleteProgramsShortcutWithoutRevision(const WCHAR* subfolder, const WCHAR* name) {
    return DeleteProgramsShortcut(subfolder, name, TEXT(""));
}

int DeleteProgramsShortcutWithLocalRevision(const WCHAR* subfolder, const WCHAR* name) {
    OwnedString revision(TakeTextByReference(GetLocalShortcutRevision));
    DeleteProgramsLinks(subfolder, name, revision.get(), LinkForms::Both);
    return 0;
}
