// Deleting Start Menu links and removing the folders they leave empty.
#include <cerrno>

#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/programs_folder.h"
#include "support/internal/programs_paths.h"
#include "support/internal/release_values.h"
#include "support/internal/reparse_points.h"
#include "support/internal/shell_identifiers.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"
#include "support/internal/text.h"

namespace {

// A call that reported success but handed out nothing counts as failed with E_FAIL.
HRESULT NotObtained(HRESULT result) { return FAILED(result) ? result : E_FAIL; }

// A folder RemoveFolderIfEmpty leaves, with the reason it gives for it and that reason's kind.
void Kept(const WCHAR* path, unsigned long reason, CodeKind kind) {
    ReportFolder(OperationEvent::FolderKept, path, reason, kind);
}

// What the shell check of RemoveFolderIfEmpty holds.
struct ShellListing {
    ShellListing() = default;
    ShellListing(const ShellListing&) = delete;
    ShellListing& operator=(const ShellListing&) = delete;

    ComInitialization com{CoInitialize(nullptr)};
    ComPointer<IShellFolder> created;  // the desktop object made by class
    ComPointer<IShellFolder> desktop;  // the desktop folder, the one that is used
    ComPointer<IMalloc> allocator;
    ComPointer<IShellFolder> directory;
    ComPointer<IEnumIDList> enumerator;
    OwnedItemList fetched{nullptr, ItemListTraits(&allocator)};  // the first item listed
    // The directory's item identifier list.
    OwnedItemList parsed{nullptr, ItemListTraits(&allocator)};
};

// Deletes programs followed by below, unless a reparse point on the way or at the link file
// would have the deletion land elsewhere (DeleteFileW follows a link under Wine, and a folder
// link on the way everywhere).
void DeleteLinkBelow(const WCHAR* programs, const WCHAR* below) {
    OwnedString link(JoinStrings(2, programs, below));
    ReportPath(OperationEvent::LinkComposed, link.get());
    DeleteLinkFileIn(programs, link.get());
}

// The folders the system itself keeps in the Start Menu, by the shell's own paths for them.
// A folder name may happen to be one of theirs; they are not the installation's to remove,
// even when empty (on Windows a hidden desktop.ini usually keeps them, under Wine nothing).
constexpr int kSystemFolders[] = {CSIDL_PROGRAMS,  CSIDL_COMMON_PROGRAMS,  CSIDL_STARTUP,
                                  CSIDL_COMMON_STARTUP, CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS};

bool IsSystemFolder(const WCHAR* folder) {
    OwnedString compared(JoinStrings(1, folder));
    PathRemoveBackslashW(compared.get());
    WCHAR known[MAX_PATH + 1];
    for (int csidl : kSystemFolders) {
        known[0] = 0;
        // A folder the shell cannot give is not there, and so not the folder at hand.
        if (!SHGetSpecialFolderPathW(nullptr, known, csidl, FALSE)) continue;
        known[MAX_PATH] = 0;
        if (CompareStringOrdinal(known, -1, compared.get(), -1, TRUE) == CSTR_EQUAL) {
            ReportFolder(OperationEvent::SystemFolderKept, folder);
            return true;
        }
    }
    return false;
}


// Which of the link's spellings a deletion takes: the deleting side's own (a blank and the
// suffix only for a non-empty suffix), that and the creating side's (a blank before ".lnk"
// also for an empty suffix), or the creating side's alone.
enum class LinkForms { Deleting, Both, Created };

// Deletes programs\subfolder\name[ suffix].lnk in the forms asked for. Nothing is deleted
// when the creating side would refuse the composition (programs_paths.h), or when there is
// no Programs folder (null or empty): false.
bool DeleteProgramsLinks(const WCHAR* programs, const WCHAR* subfolder, const WCHAR* name,
                         const WCHAR* suffix, LinkForms forms) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) {
        ReportOperation({OperationEvent::NoProgramsFolder});
        return false;
    }
    ReportPath(OperationEvent::ProgramsFolder, programs);
    PathCheck check;
    // The blank form differs from the deleting side's by a blank before ".lnk" for an empty
    // suffix: where that one character breaks the length rule the link the creating side
    // would have written is not there to delete, and nothing is.
    const bool withCreated = forms != LinkForms::Deleting;
    OwnedString created(withCreated ? ComposeLinkBelowPrograms(subfolder, name, suffix, true,
                                                               programsLength, check)
                                    : nullptr);
    if (withCreated && !created.get()) return false;
    OwnedString deleting(
        ComposeLinkBelowPrograms(subfolder, name, suffix, false, programsLength, check));
    if (!deleting.get()) return false;

    const bool sameForm = TextLength(suffix) != 0;
    if (forms != LinkForms::Created) DeleteLinkBelow(programs, deleting.get());
    if (withCreated && !(sameForm && forms == LinkForms::Both))
        DeleteLinkBelow(programs, created.get());
    return true;
}

// The same in the Programs folder as the public operations take it, at the call.
bool DeleteProgramsLinks(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix,
                         LinkForms forms) {
    OwnedString programs(QueryProgramsFolder());
    return DeleteProgramsLinks(programs.get(), subfolder, name, suffix, forms);
}

}  // namespace

// Under Wine DeleteFileW follows a link at the file itself, and everywhere a folder link on
// the way carries the deletion elsewhere.
int DeleteLinkFileIn(const WCHAR* programs, const WCHAR* linkPath) {
    return NoReparsePointBelow(programs, linkPath) ? DeleteLinkFile(linkPath) : E_FAIL;
}

// _wrmdir removes a link's target under Wine.
int RemoveFolderIfEmptyIn(const WCHAR* programs, const WCHAR* folder) {
    if (IsSystemFolder(folder) || !NoReparsePointBelow(programs, folder))
        return ERROR_ACCESS_DENIED;
    return RemoveFolderIfEmpty(folder);
}

int DeleteLinkFile(const WCHAR* path) {
    OwnedString quoted(JoinStrings(3, TEXT("\""), path, TEXT("\"")));
    BOOL plain = DeleteFileW(path);
    if (plain) {
        ReportPath(OperationEvent::LinkDeleted, path);
    } else {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            ReportPath(OperationEvent::LinkAbsent, path);
        } else {
            ReportLastError("DeleteFileW", path);
        }
    }
    // A quoted path names no file (a name cannot hold quotes, and the test machine refuses
    // them alike), so this second try only ever fails in the tests: only what it deletes is
    // told.
    BOOL inQuotes = DeleteFileW(quoted.get());
    if (inQuotes) ReportPath(OperationEvent::LinkDeleted, quoted.get());
    return plain || inQuotes ? 0 : E_FAIL;
}

namespace {

// The failures the shell may give on the way are not all settled by the interface:
// - the desktop object by class, the start of the listing: their failure code;
// - the string copy of the path: E_OUTOFMEMORY;
// - the desktop folder, the parsing, the binding, the allocator: their failure code, or
//   E_FAIL when the call reported success and handed out nothing;
// - a listing that hands out no enumerator: S_FALSE is the shell's way of saying that no
//   item matches, and the directory counts as empty; any other result gives E_FAIL.
// In each of these cases nothing is removed and nothing not obtained is used.
// The listing gives 0 when the shell lists nothing in the folder, else the failure or
// ERROR_FILE_EXISTS; what it obtained is given back when it returns.
int ListsNothing(const WCHAR* path) {
    ShellListing held;
    HRESULT result = CoCreateInstance(kShellDesktop, nullptr, CLSCTX_INPROC_SERVER, kShellFolder,
                                      held.created.putVoid());
    if (FAILED(result)) return ReportResult("CoCreateInstance", result);
    if (!held.created) return ReportResult("CoCreateInstance", E_FAIL);

    {
        // The string copy of the path lives only for the parsing.
        OwnedBstr copy(SysAllocString(path));
        if (!copy.get()) return ReportResult("SysAllocString", E_OUTOFMEMORY);
        result = SHGetDesktopFolder(held.desktop.put());
        if (FAILED(result) || !held.desktop)
            return ReportResult("SHGetDesktopFolder", NotObtained(result));
        result = held.desktop->ParseDisplayName(nullptr, nullptr, copy.get(), nullptr,
                                                held.parsed.put(), nullptr);
    }
    if (FAILED(result) || !held.parsed)
        return ReportResult("IShellFolder::ParseDisplayName", NotObtained(result));

    result = held.desktop->BindToObject(held.parsed.get(), nullptr, kShellFolder,
                                        held.directory.putVoid());
    if (FAILED(result) || !held.directory)
        return ReportResult("IShellFolder::BindToObject", NotObtained(result));
    result = SHGetMalloc(held.allocator.put());
    if (FAILED(result) || !held.allocator)
        return ReportResult("SHGetMalloc", NotObtained(result));

    result = held.directory->EnumObjects(nullptr, SHCONTF_NONFOLDERS, held.enumerator.put());
    if (FAILED(result)) return ReportResult("IShellFolder::EnumObjects", result);
    bool empty;
    if (held.enumerator) {
        ULONG count = 0;
        HRESULT next = held.enumerator->Next(1, held.fetched.put(), &count);
        if (count == 0) held.fetched.release();  // nothing was handed out
        empty = next == S_FALSE;
    } else if (result == S_FALSE) {
        empty = true;
    } else {
        return ReportResult("IShellFolder::EnumObjects", E_FAIL);
    }
    return empty ? 0 : ERROR_FILE_EXISTS;
}

}  // namespace

int RemoveFolderIfEmpty(const WCHAR* path) {
    if (!PathFileExistsW(path)) {
        Kept(path, static_cast<unsigned long>(E_FAIL), CodeKind::HResult);
        return E_FAIL;
    }
    if (int listed = ListsNothing(path)) {
        // A failure of the listing has been told where it happened.
        if (listed == ERROR_FILE_EXISTS) Kept(path, ERROR_FILE_EXISTS, CodeKind::Win32Error);
        return listed;
    }
    if (_wrmdir(path) == 0) {
        ReportFolder(OperationEvent::FolderRemoved, path);
    } else {
        ReportFailure("_wrmdir", static_cast<unsigned long>(errno), CodeKind::Errno);
    }
    return 0;
}

int DeleteProgramsShortcut(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix) {
    DeleteProgramsLinks(subfolder, name, suffix, LinkForms::Deleting);
    return 0;
}

int DeleteProgramsShortcutAsCreatedIn(const WCHAR* programs, const WCHAR* subfolder,
                                      const WCHAR* name, const WCHAR* suffix) {
    return DeleteProgramsLinks(programs, subfolder, name, suffix, LinkForms::Created) ? S_OK
                                                                                      : S_FALSE;
}

int DeleteProgramsShortcutAsCreated(const WCHAR* subfolder, const WCHAR* name,
                                    const WCHAR* suffix) {
    OwnedString programs(QueryProgramsFolder());
    return DeleteProgramsShortcutAsCreatedIn(programs.get(), subfolder, name, suffix);
}

// With an empty revision the link was created as "name .lnk" (the blank stays before an
// empty suffix on creation), so that form is deleted too.
int DeleteProgramsShortcutWithRevision(const WCHAR* subfolder, const WCHAR* name) {
    OwnedString revision(TakeReleaseValue(GetShortcutRevision));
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
    OwnedString revision(TakeReleaseValue(GetLocalShortcutRevision));
    DeleteProgramsLinks(subfolder, name, revision.get(), LinkForms::Both);
    return 0;
}

// Only a folder strictly below the Programs folder is ever removed: not the Programs folder
// itself (an empty or all-backslash relative path), and not a sibling of it (a relative path
// that does not begin with a backslash).
int RemoveProgramsPathIfEmptyIn(const WCHAR* programs, const WCHAR* relativePath) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return 0;
    PathCheck check;
    OwnedString below(ComposeFolderBelowPrograms(relativePath, programsLength, check));
    if (!below.get()) return 0;
    OwnedString folder(JoinStrings(2, programs, below.get()));
    RemoveFolderIfEmptyIn(programs, folder.get());
    return 0;
}

int RemoveProgramsPathIfEmpty(const WCHAR* relativePath) {
    OwnedString programs(QueryProgramsFolder());
    return RemoveProgramsPathIfEmptyIn(programs.get(), relativePath);
}

// Nothing is removed when there is no Programs folder, when the folder name is empty (there
// is no product folder to prune, and the Programs folder itself stays), or when the creating
// side would refuse the folder (programs_paths.h: it could lead out, or is too long).
int RemoveProgramsFolderIfEmptyIn(const WCHAR* programs, const WCHAR* folderName) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return 0;
    OwnedString relative(JoinStrings(2, TEXT("\\"), folderName));
    PathCheck check;
    OwnedString below(ComposeFolderBelowPrograms(relative.get(), programsLength, check));
    if (!below.get()) return 0;
    OwnedString folder(JoinStrings(2, programs, below.get()));

    // A folder name of several components ("Suite\Product") has the installer create each
    // of them; they go the same way, deepest first, each only once the one below it was
    // removed and when the shell lists nothing in it. The Programs folder itself stays.
    // The Programs folder is followed by a backslash and a component that is not one, so the
    // first two walks back below always stop before reaching it (end > programsLength is
    // never false there); only the third can reach it, and ends the pruning.
    WCHAR* path = folder.get();
    while (RemoveFolderIfEmptyIn(programs, path) == 0 && !PathFileExistsW(path)) {
        std::size_t end = TextLength(path);
        while (end > programsLength && path[end - 1] == '\\') --end;
        while (end > programsLength && path[end - 1] != '\\') --end;
        while (end > programsLength && path[end - 1] == '\\') --end;
        if (end <= programsLength) break;
        path[end] = 0;
    }
    return 0;
}

// The same choice of Programs folder as GetProgramsFolder, made directly: one administrator
// test and one request to the shell, without the size query.
int RemoveProgramsFolderIfEmpty(const WCHAR* folderName) {
    OwnedString programs(TakeProgramsFolder());
    return RemoveProgramsFolderIfEmptyIn(programs.get(), folderName);
}
