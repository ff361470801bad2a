#include "help_shortcut/help_links.h"

#include <iterator>

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "InstallSupportProgramInterface/held_folders.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/link_bytes.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/programs_paths.h"
#include "InstallSupportProgramInterface/system_folders.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"

namespace {

// The failures of IPersistFile::Load that say the file is not there, or could not be read
// now, in their Win32 and their structured-storage forms; any other says it is no link.
constexpr HRESULT kStorageFileNotFound = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT kStoragePathNotFound = static_cast<HRESULT>(0x80030003u);
constexpr HRESULT kStorageAccessDenied = static_cast<HRESULT>(0x80030005u);
constexpr HRESULT kStorageSharing = static_cast<HRESULT>(0x80030020u);
constexpr HRESULT kStorageLock = static_cast<HRESULT>(0x80030021u);

HelpLinkOwner OwnerAfterFailedLoad(HRESULT result) {
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
        result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) || result == kStorageFileNotFound ||
        result == kStoragePathNotFound)
        return HelpLinkOwner::Absent;
    if (result == E_ACCESSDENIED || result == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) ||
        result == HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION) || result == kStorageAccessDenied ||
        result == kStorageSharing || result == kStorageLock)
        return HelpLinkOwner::Unread;
    return HelpLinkOwner::NotALink;
}

bool SameText(const WCHAR* first, const WCHAR* second) {
    return CompareStringOrdinal(first, -1, second, -1, TRUE) == CSTR_EQUAL;
}

// Whether path, made a full path, names viewer (a full path already).
bool IsPathOf(const WCHAR* path, const WCHAR* viewer) {
    if (!path[0]) return false;
    WCHAR full[MAX_PATH + 1];
    DWORD length = GetFullPathNameW(path, static_cast<DWORD>(std::size(full)), full, nullptr);
    return length != 0 && length < std::size(full) && SameText(full, viewer);
}

bool BeginsWith(WideView text, WideView prefix) {
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

constexpr WCHAR kHelpFolder[] = TEXT("Help");
constexpr WCHAR kLinkExtension[] = TEXT(".lnk");
// "\Help" and the shortest link name, "TALVO Help .lnk", as the length rule counts them.
constexpr std::size_t kHelpFolderLength = std::size(kHelpFolder) - 1 + 1;
const std::size_t kShortestLinkName = TextLength(HelpLinkName) + 1 + std::size(kLinkExtension) - 1;

// Whether a folder of this path length may hold a link of the composition, or a Help folder
// that may: the installer never writes a link past those lengths (programs_paths.h).
bool MayHoldLinks(std::size_t length) {
    return length <= kLongestFolderPath && length + 1 + kShortestLinkName <= kLongestLinkPath;
}
bool MayHoldHelpFolders(std::size_t length) { return MayHoldLinks(length + kHelpFolderLength); }

void SayKept(ProgramRun& run, const WCHAR* link, const HelpLinkCheck& check) {
    TraceLine line = run.Line();
    line.Text(TEXT("kept link ")).Value(link).Text(TEXT(": "));
    switch (check.owner) {
        case HelpLinkOwner::Other:
            line.Text(TEXT("it opens ")).Value(check.target);
            line.Text(TEXT(", not this installation's help viewer"));
            break;
        case HelpLinkOwner::NoTarget:
            line.Text(TEXT("it opens nothing, so whose it is cannot be told"));
            break;
        case HelpLinkOwner::NotALink:
            line.Text(TEXT("it does not load as a link ("));
            line.Code(static_cast<unsigned long>(check.code), CodeKind::HResult).Text(TEXT(")"));
            break;
        case HelpLinkOwner::NotJudged:
            line.Text(TEXT("it could not be judged without a link object ("));
            line.Code(static_cast<unsigned long>(check.code), CodeKind::HResult).Text(TEXT(")"));
            break;
        default:
            line.Text(TEXT("it could not be read ("));
            line.Code(static_cast<unsigned long>(check.code), CodeKind::HResult).Text(TEXT(")"));
            break;
    }
    line.Emit();
}

// A link another process holds gets the release information's patience.
constexpr Patience kLinkPatience{kReleaseRetryInterval, kReleaseRetries};
constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020u);

// Whose the link is, by its target, from a link object that loaded it (or failed to: loaded).
HelpLinkCheck OwnerOfLoaded(IShellLinkW* shellLink, HRESULT loaded, const WCHAR* viewer) {
    HelpLinkCheck check;
    check.code = loaded;
    if (FAILED(loaded)) {
        check.owner = OwnerAfterFailedLoad(loaded);
        return check;
    }
    TakeLinkTarget(shellLink, check.target);
    check.owner = !check.target[0]                 ? HelpLinkOwner::NoTarget
                  : IsPathOf(check.target, viewer) ? HelpLinkOwner::ThisInstallation
                                                   : HelpLinkOwner::Other;
    return check;
}

// Which files at a link's name a deletion takes.
enum class Takes : unsigned char {
    ThisInstallations,  // a link whose target is this installation's help viewer
    // that, and a file that does not load as a link and is empty or begins with the shell
    // link header: a save of this installation's that did not finish
    ThisInstallationsOrUnfinished,
};

// The link file name in the innermost held folder (link: its path), opened there, judged by
// the bytes read through its handle, and deleted through that same handle when it is one that
// takes takes, so that what was judged is what is deleted; any other is kept, and said so.
// A file that is not there is told when absent says so. True when it was deleted.
bool DeleteHeldHelpLink(ProgramRun& run, const HeldFolders& held, const WCHAR* name,
                        const WCHAR* link, const WCHAR* viewer, Takes takes, bool tellAbsent) {
    OwnedHandle file;
    HelpLinkCheck check;
    switch (OpenFileWithPatience(held, name, HeldFileOpen::ExistingToJudge, file, kLinkPatience)) {
        case Held::Done:
            break;
        case Held::Missing:
            if (tellAbsent) run.ReportPath(OperationEvent::LinkAbsent, link);
            return false;
        case Held::Busy:
            check.owner = HelpLinkOwner::Unread;
            check.code = kSharingViolation;
            SayKept(run, link, check);
            return false;
        case Held::Refused:
        case Held::Failed:
            return false;  // reported
    }
    bool unfinished = false;
    check = CheckHelpLinkFile(file.get(), viewer, &unfinished);
    if (check.owner != HelpLinkOwner::ThisInstallation &&
        !(takes == Takes::ThisInstallationsOrUnfinished && unfinished)) {
        SayKept(run, link, check);
        return false;
    }
    if (!DeleteThroughHandle(run, file.get(), link)) return false;
    file.reset();  // the name goes with the handle
    run.ReportPath(OperationEvent::LinkDeleted, link);
    return true;
}

struct FindTraits : NullEmptyTraits<HANDLE> {
    static bool IsEmpty(HANDLE find) { return !find || find == INVALID_HANDLE_VALUE; }
    static void Release(HANDLE find) { FindClose(find); }
};
using OwnedFind = UniqueOwner<FindTraits>;

// One search below the Programs folder, its folder path growing and shrinking in one buffer.
class Search {
public:
    Search(ProgramRun& run, const WCHAR* programs, const WCHAR* viewer, const WCHAR* done,
           HeldSystemFolders& systemFolders, HelpLinkSearchBounds bounds)
        : run_(run),
          programs_(programs),
          viewer_(viewer),
          done_(done),
          systemFolders_(systemFolders),
          bounds_(bounds),
          held_(run) {}

    // Searches the Programs folder.
    void Run() {
        const WCHAR* programs = programs_;
        length_ = TextLength(programs);
        if (!MayHoldHelpFolders(length_)) return;
        CopyText(path_, programs);
        Folder(false, 0);
        if (stopped_ == Stop::None) return;
        TraceLine line = run_.Line();
        line.Text(TEXT("stopped the search after "));
        if (stopped_ == Stop::Folders) {
            line.Text(TEXT("listing ")).Number(static_cast<unsigned long>(listed_));
            line.Text(TEXT(" folders"));
        } else {
            line.Text(TEXT("loading ")).Number(static_cast<unsigned long>(loaded_));
            line.Text(TEXT(" links"));
        }
        line.Text(TEXT(": links of this installation past them are left")).Emit();
    }

private:
    // Lists the folder at path_, depth folders below the Programs folder; true when something
    // in it was deleted or removed.
    bool Folder(bool isHelp, std::size_t depth) {
        if (listed_ == bounds_.folders) {
            stopped_ = Stop::Folders;
            return false;
        }
        ++listed_;
        const std::size_t length = length_;
        Append(TEXT("*"));
        WIN32_FIND_DATAW entry;
        OwnedFind find(FindFirstFileW(path_, &entry));
        Cut(length);
        if (!find) {
            // A drive's root lists no "." or "..": an empty one lists nothing at all.
            if (GetLastError() != ERROR_FILE_NOT_FOUND)
                run_.ReportLastError("FindFirstFileW", path_);
            return false;
        }
        bool changed = false;
        do {
            const WideView name(entry.cFileName);
            if (name == TEXT(".") || name == TEXT("..")) continue;
            // Neither entered nor deleted in: what lies behind is somewhere else, maybe
            // outside the Programs folder, maybe this very folder again.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            const std::size_t below = length + 1 + name.size();
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const bool help = SameText(entry.cFileName, kHelpFolder);
                if (!(help ? MayHoldLinks(below) : MayHoldHelpFolders(below))) continue;
                Append(entry.cFileName);
                if (Folder(help, depth + 1) && RemovedIfEmpty()) changed = true;
                // Left for the next folder listed here: none below this one stays held.
                while (held_.Depth() > depth) held_.ReleaseInnermost();
                Cut(length);
            } else if (isHelp && below <= kLongestLinkPath && IsHelpLinkName(entry.cFileName)) {
                if (Link(entry.cFileName, length)) changed = true;
            }
        } while (stopped_ == Stop::None && FindNextFileW(find.get(), &entry));
        if (stopped_ == Stop::None && GetLastError() != ERROR_NO_MORE_FILES)
            run_.ReportLastError("FindNextFileW", path_);
        return changed;
    }

    // Judges the link name in the folder at path_ (its path length): true when it was
    // deleted. The folders on its way are held from the Programs folder down and judged by
    // their handles (what was listed is only a name), each once while the search is inside it.
    bool Link(const WCHAR* name, std::size_t length) {
        Append(name);
        const bool done = done_ && SameText(path_, done_);
        Cut(length);
        if (done) return false;
        if (loaded_ == bounds_.links) {
            stopped_ = Stop::Links;
            return false;
        }
        ++loaded_;
        if (HoldMoreWithPatience(held_, programs_, path_, kLinkPatience) != Held::Done)
            return false;
        Append(name);
        // One gone since it was listed is not told.
        const bool deleted =
            DeleteHeldHelpLink(run_, held_, name, path_, viewer_, Takes::ThisInstallations, false);
        Cut(length);
        return deleted;
    }

    // Removes the folder at path_ when the shell lists nothing in it: true when it is gone.
    bool RemovedIfEmpty() {
        switch (HoldMoreWithPatience(held_, programs_, path_, kLinkPatience)) {
            case Held::Done:
                return RemoveHeldFolderIfEmpty(held_, systemFolders_);
            case Held::Missing:
                return true;  // gone already
            default:
                return false;
        }
    }

    // Callers check the length first: a folder entered is at most kLongestFolderPath long, a
    // link at most kLongestLinkPath, and a name at most MAX_PATH - 1.
    void Append(const WCHAR* name) {
        if (path_[length_ - 1] != '\\') path_[length_++] = '\\';
        CopyText(path_ + length_, name);
        length_ += TextLength(name);
    }
    void Cut(std::size_t length) {
        length_ = length;
        path_[length_] = 0;
    }

    ProgramRun& run_;
    const WCHAR* programs_;
    const WCHAR* viewer_;
    const WCHAR* done_;
    HeldSystemFolders& systemFolders_;
    HelpLinkSearchBounds bounds_;
    // The folders from the Programs folder down to the one the search is in, as far as a link
    // or a removal there needed them.
    HeldFolders held_;
    std::size_t listed_ = 0;                                   // folders opened to be listed
    std::size_t loaded_ = 0;                                   // links loaded to be judged
    enum class Stop : unsigned char { None, Folders, Links };  // what ended the search
    Stop stopped_ = Stop::None;
    WCHAR path_[kLongestLinkPath + MAX_PATH + 2];
    std::size_t length_ = 0;
};

}  // namespace

HelpLinkCheck CheckHelpLinkFile(HANDLE file, const WCHAR* viewer, bool* unfinished) {
    if (unfinished) *unfinished = false;
    HelpLinkCheck check;
    ComPointer<IShellLinkW> shellLink(MakeShellLinkObject(check.code));
    if (!shellLink) {
        check.owner = HelpLinkOwner::NotJudged;
        return check;
    }
    const LinkFileBytes bytes = LoadLinkThroughHandle(file, shellLink.get());
    check = OwnerOfLoaded(shellLink.get(), bytes.loaded, viewer);
    if (unfinished)
        *unfinished =
            check.owner == HelpLinkOwner::NotALink && (bytes.empty || bytes.beginsWithHeader);
    return check;
}

OwnedString JoinHelpViewerPath(const WCHAR* root) {
    OwnedString trimmed(JoinTexts({root}));
    PathRemoveBackslashW(trimmed.get());
    return OwnedString(JoinTexts({trimmed, HelpViewerDirectory, HelpViewerFile}));
}

OwnedString ComposeHelpViewerPath(OperationRun& run, const WCHAR* root) {
    const OwnedString viewer(JoinHelpViewerPath(root));
    return TakeText(FillByLength([&run, &viewer](WCHAR* buffer, DWORD capacity) {
        const DWORD length = GetFullPathNameW(viewer.get(), capacity, buffer, nullptr);
        if (length == 0) run.ReportLastError("GetFullPathNameW", viewer.get());
        return length;
    }));
}

bool IsHelpLinkName(const WCHAR* name) {
    const WideView text(name);
    return text.size() >= kShortestLinkName && BeginsWith(text, HelpLinkName) &&
           text[TextLength(HelpLinkName)] == ' ' && EndsWithIgnoringCase(text, kLinkExtension);
}

OwnedString RemoveComposedHelpLink(ProgramRun& run, const WCHAR* programs, const WCHAR* subfolder,
                                   const WCHAR* revision, const WCHAR* viewer,
                                   HeldSystemFolders& systemFolders) {
    OwnedString link(ComposeLinkInPrograms(run, programs, subfolder, HelpLinkName, revision, true));
    if (!link) return OwnedString();

    // One hold from the Programs folder to the link's folder serves the deletion and then the
    // removal of each folder it leaves empty, deepest first: none of them is looked up by its
    // name again.
    const WCHAR* name = nullptr;
    OwnedString folder(SplitFileName(link.get(), name));
    HeldFolders held(run);
    switch (HoldWithPatience(held, programs, folder.get(), false, kLinkPatience)) {
        case Held::Done:
            DeleteHeldHelpLink(run, held, name, link.get(), viewer,
                               Takes::ThisInstallationsOrUnfinished, true);
            break;
        case Held::Missing:
            run.ReportPath(OperationEvent::LinkAbsent, link.get());
            // Each missing folder, deepest first, as a removal finds it.
            for (std::size_t length = TextLength(folder.get()),
                             there = TextLength(held.InnermostPath());
                 length > there;) {
                run.ReportFolder(OperationEvent::FolderKept, folder.get(),
                                 static_cast<unsigned long>(E_FAIL), CodeKind::HResult);
                while (length > 0 && folder.get()[length - 1] != '\\') --length;
                if (length > 0) --length;
                folder.get()[length] = 0;
            }
            break;
        default:
            return link;  // reported; nothing is deleted or removed there
    }
    // Each folder has its turn whatever the one below it came to.
    while (held.Depth() > 0) {
        if (!RemoveHeldFolderIfEmpty(held, systemFolders)) held.ReleaseInnermost();
    }
    return link;
}

void RemoveHelpLinksBelow(ProgramRun& run, const WCHAR* programs, const WCHAR* viewer,
                          const WCHAR* done, HeldSystemFolders& systemFolders,
                          HelpLinkSearchBounds bounds) {
    if (!programs || !programs[0] || !viewer) return;
    run.Line()
        .Text(TEXT("searching "))
        .Value(programs)
        .Text(TEXT(" for links to "))
        .Value(viewer)
        .Emit();
    Search(run, programs, viewer, done, systemFolders, bounds).Run();
}

void RemoveHelpLinksBelow(ProgramRun& run, const WCHAR* programs, const WCHAR* viewer,
                          const WCHAR* done, HelpLinkSearchBounds bounds) {
    HeldSystemFolders systemFolders;
    RemoveHelpLinksBelow(run, programs, viewer, done, systemFolders, bounds);
}
