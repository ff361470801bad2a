// The removal operations of shortcuts.h on a Programs folder the caller took once. Asking for
// the folder runs the administrator test and asks the shell, a measurable part of a short
// program's run; the remover, which works in the folder three times, takes it once with
// TakeProgramsFolder and passes it to each step. The public operations ask anew at every
// call, under the size-query convention, and then do what these do for a silent run. Each of
// these reports to the run it is given (operation_events.h).
//
// Each operation is defined beside its public namesake, which it serves (shortcut_creation.cpp,
// shortcut_removal.cpp, folder_removal.cpp); the folder itself is taken in programs_folder.cpp.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/held_folders.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/system_folders.h"

// The Programs folder GetProgramsFolder gives (the all-users one for an administrator, else
// the user's own), from one administrator test and one request to the shell; none when the
// folder cannot be had.
OwnedString TakeProgramsFolder(OperationRun& run);
// The same, with which of the two it is (CSIDL_COMMON_PROGRAMS or CSIDL_PROGRAMS) in kind.
OwnedString TakeProgramsFolder(OperationRun& run, int& kind);
// The same, but none when the administrator test itself fails (a step of it failed, which is
// reported): whose folder it is cannot be told then. An elevated installer that took the
// user's own folder on such a failure would write its link where its remover does not look.
// Which of the two it is goes into kind.
OwnedString TakeProgramsFolderOfKnownRights(OperationRun& run, int& kind);
// The same as the public operations take it: GetProgramsFolder's query, a buffer of that
// capacity, its fill. Null also when the fill finds a longer folder than the query did (the
// rights changed in between): a folder cut or unterminated is never used.
OwnedString QueryProgramsFolder();

// CreateShellLink with the link below the given Programs folder: the folders below it are
// created, and the link file written, only through no reparse point (reparse_points.h). A
// null folder: the public operation's rules, all missing folders of the link path made.
int CreateShellLinkIn(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath,
                      const WCHAR* target, const WCHAR* arguments, const WCHAR* workingDirectory,
                      const WCHAR* description, const WCHAR* iconPath, int iconIndex,
                      int showCommand);

// Each as its public namesake without "In", in the given Programs folder. A null or empty
// folder is one that cannot be had: nothing is written, deleted or removed.
int DeleteProgramsShortcutAsCreatedIn(OperationRun& run, const WCHAR* programs,
                                      const WCHAR* subfolder, const WCHAR* name,
                                      const WCHAR* suffix);
int RemoveProgramsPathIfEmptyIn(OperationRun& run, const WCHAR* programs,
                                const WCHAR* relativePath);
int RemoveProgramsFolderIfEmptyIn(OperationRun& run, const WCHAR* programs,
                                  const WCHAR* folderName);

// The link file at linkPath (the Programs folder, a backslash, what lies below) deleted with
// DeleteLinkFile, unless it or a folder on its way below the Programs folder is a reparse
// point (reparse_points.h): 0 when it was deleted, else E_FAIL (refusals reported).
int DeleteLinkFileIn(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath);
// DeleteLinkFile, what it deleted, found absent or failed to delete told to run.
int DeleteLinkFile(OperationRun& run, const WCHAR* path);
// What an attempt to remove a folder the shell may list nothing in came to.
enum class FolderOutcome : unsigned char {
    Removed,        // it was empty for the shell and is gone
    RemovalFailed,  // it was empty for the shell, but the removal failed (reported)
    Missing,        // there is no such folder
    NotEmpty,       // the shell lists an item in it
    Unlisted,       // the shell's listing failed (reported): it was not judged
    Kept,           // not one a removal may touch, so not looked into: one of the system's
                    // own folders, or a path below the Programs folder not shown to be free
                    // of reparse points (NoReparsePointBelow); reported where it was found
};

struct FolderRemoval {
    FolderOutcome outcome;
    int listingFailure = 0;  // Unlisted: the failure ShellListsNothing gave
};

// RemoveFolderIfEmpty's steps and reports, saying what happened.
FolderRemoval RemoveFolderIfShellEmpty(OperationRun& run, const WCHAR* path);
// The same on a folder below the Programs folder, unless it is one of the system's own
// folders or is reached through a reparse point: then it is Kept.
FolderRemoval RemoveFolderIfEmptyIn(OperationRun& run, const WCHAR* programs, const WCHAR* folder);

// What the programs use instead of the published operations above, whose documented
// behaviour stays for other callers: every folder below the Programs folder is held while it
// is worked in, and every write and delete goes through a handle that was judged
// (held_folders.h).
//
// CreateShellLink's link below the Programs folder the caller took: its folders below it
// created where missing and held, a file at its path replaced rather than written into
// (deleted through its judged handle, a read-only attribute cleared first; told when it is a
// link to another target, OperationEvent::LinkReplaced), the link saved into a memory stream
// and written through a new file made in the held folder. target is the quoted target, as
// AddProgramsShortcut composes it. A file or folder another process holds gets patience.
// True when the link was written (OperationEvent::LinkSaved).
bool CreateShellLinkHeld(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath,
                         const WCHAR* target, const WCHAR* arguments, const WCHAR* workingDirectory,
                         const WCHAR* description, const WCHAR* iconPath, int showCommand,
                         const Patience& patience);

// RemoveFolderIfEmpty on the innermost folder held: kept when it is one of
// the system's own folders (as the run holds them) or the shell lists an item in it,
// otherwise deleted through its handle. Reported as RemoveFolderIfEmpty reports, to the run
// the folders are held for; true when it was removed.
bool RemoveHeldFolderIfEmpty(HeldFolders& held, HeldSystemFolders& systemFolders);
