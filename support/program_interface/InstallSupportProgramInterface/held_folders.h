// Folders below a base folder held open from their check to the end of the work in them.
//
// A path that is checked and then used by name leaves a window: between the two calls another
// process may put a junction or a symbolic link where a folder was, and the use lands wherever
// it leads. So the folders of a path below the base are opened one at a time, each relative to
// the one above it (ntdll's NtCreateFile with OBJECT_ATTRIBUTES.RootDirectory), without
// following a reparse point and without sharing deletion: on Windows none of them can then be
// renamed, removed or replaced while it is held. Each is judged by its handle
// (GetFileInformationByHandleEx: a directory and no reparse point; GetFinalPathNameByHandleW:
// the base's own final path followed by the path below it). Files are created, opened and
// deleted relative to the innermost folder held, judged the same way, and a deletion goes
// through the handle that was judged (SetFileInformationByHandle, FileDispositionInfo).
//
// Under Wine a swap made from the host is not held off by sharing. Measured there: an open
// relative to a held folder handle stays in the folder held, wherever it has been moved, where
// a second lookup by name follows the swap; so the relative opens close the window under Wine
// too, and the name is never looked up again once its folder is held.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"

// What holding a folder, or opening a file in one, found.
enum class Held : unsigned char {
    Done,
    Missing,  // not there (a folder with a file's name, or a file with a folder's, counts so)
    Refused,  // a reparse point, or an item that lies elsewhere than its path says: reported
              // (OperationEvent::ReparsePointRefused)
    Busy,     // another process holds it without sharing what the open asks for
              // (ERROR_SHARING_VIOLATION): not reported, for the caller to try again
    Failed,   // a call failed or the path is too deep: reported
};

// How a file in the innermost folder is opened.
enum class HeldFileOpen : unsigned char {
    // The existing file, to be read, have its attributes set and be deleted; others may read it
    // meanwhile, not write or delete it.
    ExistingToJudge,
    // A new file (the name must be free), to be written; nobody else may open it meanwhile.
    NewToWrite,
};

class HeldFolders {
public:
    // Working for run, which hears what the holds, opens and deletions report.
    explicit HeldFolders(OperationRun& run) : run_(run) {}
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // Holds base (opened by its name: what leads to the base is the system's, not judged) and
    // then each folder of path below it, from the top; path is base, a backslash and the
    // folders (doubled and trailing separators pass). With create, a missing folder is made
    // (CreateFolder, OperationEvent::FolderCreated) and held; without it the walk stops at the
    // first missing folder, which is Missing, the folders above it held. Done when every folder
    // of path is held.
    Held Hold(const WCHAR* base, const WCHAR* path, bool create);
    // Hold for a path that continues the innermost folder held (as a search goes down): only
    // the folders below it are opened, each relative to the one above; the folders held stay
    // as they were judged. Any other path, or none held yet, is held anew from base.
    Held HoldMore(const WCHAR* base, const WCHAR* path, bool create);

    // The folders held below base; 0 when only base is held (or nothing).
    std::size_t Depth() const { return depth_; }
    // The innermost folder held: its path (base's text and the components below it) and its
    // handle; null before a hold.
    const WCHAR* InnermostPath() const { return path_.get(); }
    HANDLE Innermost() const { return handles_[depth_].get(); }

    // The file of that name (one component) in the innermost folder held, opened relative to
    // it as asked, never following a reparse point, and judged by its handle: no directory, no
    // reparse point, and its final path the folder's own followed by the name.
    Held OpenFile(const WCHAR* name, HeldFileOpen how, OwnedHandle& file) const;

    // Lets the innermost folder below base go and deletes it through a handle opened for that
    // relative to the folder above it, judged to be the very folder held (its file index):
    // true when it is gone. A failure (ERROR_DIR_NOT_EMPTY when something the shell does not
    // list is left in it) is reported.
    bool RemoveInnermost();
    // Lets the innermost folder below base go (no other folder is then judged again).
    void ReleaseInnermost();

    // The run the folders are held for.
    OperationRun& Run() const { return run_; }

private:
    // A folder path of MAX_PATH characters has at most this many components.
    static constexpr std::size_t kMostFolders = MAX_PATH / 2 + 1;
    Held HoldBelow(const WCHAR* name, std::size_t end, bool create);
    // Whether path is the innermost held folder's path followed by nothing or a separator.
    bool Continues(const WCHAR* path) const;
    // path becomes the path asked for, cut back to the innermost folder held.
    void Aim(const WCHAR* path);
    // Holds each folder of the path asked for below the innermost held.
    Held HoldRest(bool create);

    OperationRun& run_;
    FARPROC create_ = nullptr;                 // ntdll's NtCreateFile, bound at the first hold
    FARPROC toError_ = nullptr;                // ntdll's RtlNtStatusToDosError
    OwnedHandle handles_[kMostFolders + 1];    // [0]: base
    std::size_t ends_[kMostFolders + 1] = {};  // where each held folder's path ends in path_
    std::size_t depth_ = 0;
    OwnedString path_;  // the innermost held folder's path (cut back as folders go)
    OwnedString full_;  // the whole path asked for
    // Each held folder's final path, [0] base's: each item held below must continue it.
    OwnedString finals_[kMostFolders + 1];
};

// Deletes the opened file through its handle (opened HeldFileOpen::ExistingToJudge): a
// read-only attribute is cleared first through the same handle (SetFileInformationByHandle
// with FileBasicInfo). True when it is gone; a failure is reported to run with path.
bool DeleteThroughHandle(OperationRun& run, HANDLE file, const WCHAR* path);

// How long to wait for an item that another process holds: tried again every interval
// milliseconds, retries times (as long as a scanner or a backup holds a file).
struct Patience {
    DWORD interval = 0;
    int retries = 0;
};
// HeldFolders::Hold, tried again while it is Busy; a Busy at the end is reported.
Held HoldWithPatience(HeldFolders& held, const WCHAR* base, const WCHAR* path, bool create,
                      const Patience& patience);
// The same with HeldFolders::HoldMore, creating nothing.
Held HoldMoreWithPatience(HeldFolders& held, const WCHAR* base, const WCHAR* path,
                          const Patience& patience);
// HeldFolders::OpenFile, tried again while it is Busy; a Busy at the end is not reported (the
// caller says what it keeps), and a NewToWrite that stays Busy is.
Held OpenFileWithPatience(const HeldFolders& held, const WCHAR* name, HeldFileOpen how,
                          OwnedHandle& file, const Patience& patience);

// The folder of a file's path (all before its last backslash) as a new text, and in name the
// file's name (what follows that backslash, inside path).
OwnedString SplitFileName(const WCHAR* path, const WCHAR*& name);
