// Paths below a folder the programs work in, reached through no reparse point. The programs run
// elevated and create, write, delete and remove below folders whose insides a less trusted
// user may be able to shape; a junction, mount point or symbolic link planted there would
// carry those changes to wherever it leads. So a path is used only when no component of it
// below its base is a reparse point, and when the file or folder it names, if it exists,
// lies where the path says.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"

// True when no component of path below base is a reparse point. path is base followed by a
// backslash and the components below it (base itself is not looked at: what leads to it is
// the system's). Each component that exists is judged by its own attributes
// (GetFileAttributesW, which does not follow the last component); the first one missing ends
// the walk, since nothing below it exists. When the whole path exists it is opened without
// following a reparse point (FILE_FLAG_OPEN_REPARSE_POINT) and its final path must be base's
// own followed by the rest of path: that catches a link whose attributes do not show it.
// False on the first reparse point or a file that lies elsewhere, reported to run
// (OperationEvent::ReparsePointRefused), and when the check itself cannot be made.
bool NoReparsePointBelow(OperationRun& run, const WCHAR* base, const WCHAR* path);

// Creates the folders of path below base that are missing, one at a time from the top,
// with the same check for every one that exists or that another process created first:
// nothing is created through a reparse point. Each folder created is reported
// (OperationEvent::FolderCreated). True when the whole path is then a folder.
bool CreateFoldersBelow(OperationRun& run, const WCHAR* base, const WCHAR* path);

// NoReparsePointBelow for a file about to be written by a call that takes no flag against
// following a link (IPersistFile::Save): and when the file seems missing, its name is tried
// with a file made and at once deleted again (CREATE_NEW), which fails where a link that
// leads nowhere holds the name unseen. False, reported, when the name is taken so.
bool MayWriteFileBelow(OperationRun& run, const WCHAR* base, const WCHAR* path);

// What OpenFileBelow found.
enum class FileBelow : unsigned char {
    Opened,        // the handle is given
    Missing,       // there is no file at path: a component is not there, or the last one is
                   // a folder, which holds no file of the name
    ReparsePoint,  // a component or the file is a reparse point, or it lies elsewhere: reported
    CheckFailed,   // a component or the opened file could not be judged: reported
    OpenFailed,    // the file's own open failed: GetLastError's code, not reported, for the
                   // caller to try again (another process holds it) or to report
};

// Opens the existing file path below base for reading (shared for reading, writing and
// deletion), through no reparse point, and never creates it. The file is opened with
// OPEN_EXISTING and FILE_FLAG_OPEN_REPARSE_POINT; the opened handle itself must be no reparse
// point (its own attributes) and lie where path says (its final path), which it cannot when a
// link on the way led it elsewhere. Only when the open fails or the handle does not pass are
// the components judged as NoReparsePointBelow judges them, to tell a missing one or the first
// reparse point. What is read through the handle is what was judged, whatever is put at the
// path after the check.
FileBelow OpenFileBelow(OperationRun& run, const WCHAR* base, const WCHAR* path, OwnedHandle& file);

// The final path of an opened file or folder (GetFinalPathNameByHandleW, "\\?\" and the path
// where every link on the way led), or none with the failure reported with path.
OwnedString TakeFinalPath(OperationRun& run, HANDLE item, const WCHAR* path);
