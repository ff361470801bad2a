// Start Menu shortcuts: whose Programs folder, composing and writing link files, deleting
// them and removing the folders they leave empty.
//
// One header for the suite's code, which uses these together; each step is defined in a
// source of its own: the Programs folder in programs_folder.cpp, writing links in
// shortcut_creation.cpp, deleting them in shortcut_removal.cpp, removing folders in
// folder_removal.cpp.
//
// The link path is: Programs folder, subfolder (given with its leading backslash), "\", name,
// " ", suffix, ".lnk" (deletion adds the blank only before a non-empty suffix). These
// operations never create, write, delete or remove anything outside the Programs folder:
// a subfolder, name or suffix that could lead out of it makes them do nothing, and so does a
// Programs folder that cannot be had. Refused: a subfolder neither empty nor beginning with a
// backslash; a folder to remove that names the Programs folder itself; in any component, a
// drive colon, a slash, < > " | ? * or a control character, dots and blanks alone, or a
// device name (CON, NUL, COM1..., also with an extension); a backslash in the name or the
// suffix; a link path of more than MAX_PATH - 1 characters, or a folder (the link's, or one
// to remove) of more than MAX_PATH - 13. Each component is taken without its trailing dots
// and blanks, as Windows takes a path's last one.
#pragma once

#include "InstallSupport/administrator_check.h"
#include "InstallSupport/platform/win32.h"

// The revision the literal variants append.
inline constexpr const WCHAR* ShortcutRevisionLiteral = WIDE_TEXT("18.1");

// --- creation ------------------------------------------------------------------------------

// Size-query convention, unsigned capacity: the all-users Programs folder for an
// administrator, the user's own otherwise. The empty text when the folder cannot be had.
int GetProgramsFolder(WCHAR* buffer, unsigned int capacity);

// Writes a link through the shell's link object. 0, or the failure code of the request for
// its IPersistFile or of its Save (E_OUTOFMEMORY when the path's string copy cannot be had).
int CreateShellLink(const WCHAR* linkPath, const WCHAR* target, const WCHAR* arguments,
                    const WCHAR* workingDirectory, const WCHAR* description, const WCHAR* iconPath,
                    int iconIndex, int showCommand);

// Places the link Programs\subfolder\name suffix.lnk to "targetDirectory targetFile". 0.
int AddProgramsShortcut(const WCHAR* targetDirectory, const WCHAR* targetFile,
                        const WCHAR* arguments, const WCHAR* iconPath,
                        const WCHAR* workingDirectory, const WCHAR* subfolder, const WCHAR* name,
                        const WCHAR* description, int showCommand, const WCHAR* suffix);
// The same with the suffix from the installation's release information, the literal
// revision, or the release information beside the program.
int AddProgramsShortcutWithRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                    const WCHAR* arguments, const WCHAR* iconPath,
                                    const WCHAR* workingDirectory, const WCHAR* subfolder,
                                    const WCHAR* name, const WCHAR* description, int showCommand);
int AddProgramsShortcutWithLiteralRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                           const WCHAR* arguments, const WCHAR* iconPath,
                                           const WCHAR* workingDirectory, const WCHAR* subfolder,
                                           const WCHAR* name, const WCHAR* description,
                                           int showCommand);
int AddProgramsShortcutWithLocalRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                         const WCHAR* arguments, const WCHAR* iconPath,
                                         const WCHAR* workingDirectory, const WCHAR* subfolder,
                                         const WCHAR* name, const WCHAR* description,
                                         int showCommand);

// --- deletion and pruning --------------------------------------------------------------------

// Deletes the file, then the same path in double quotes: 0 when either went, else E_FAIL.
int DeleteLinkFile(const WCHAR* path);

// Removes the directory when the shell lists no non-folder item in it: 0 (removal
// attempted), E_FAIL (no such path), 80 (an item is listed), or a shell failure code.
int RemoveFolderIfEmpty(const WCHAR* path);

// Deletes Programs\subfolder\name[ suffix].lnk, the blank and the suffix only for a
// non-empty suffix. 0.
int DeleteProgramsShortcut(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix);
// Deletes the link AddProgramsShortcut writes for this suffix, in that spelling only (for an
// empty suffix "name .lnk", with the blank). S_OK when the deletion was tried; S_FALSE when the creating side would refuse
// the composition or the Programs folder cannot be had (nothing was deleted: the creating
// side wrote nothing there either).
int DeleteProgramsShortcutAsCreated(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix);
// The same with the suffix from the installation's release information, the literal
// revision, none, or the release information beside the program. When the revision read is
// empty, the two reading variants also delete "name .lnk", the name a link of no revision is
// created with.
int DeleteProgramsShortcutWithRevision(const WCHAR* subfolder, const WCHAR* name);
int DeleteProgramsShortcutWithLiteralRevision(const WCHAR* subfolder, const WCHAR* name);
int DeleteProgramsShortcutWithoutRevision(const WCHAR* subfolder, const WCHAR* name);
int DeleteProgramsShortcutWithLocalRevision(const WCHAR* subfolder, const WCHAR* name);

// RemoveFolderIfEmpty on the Programs folder followed directly by the relative path, which
// must begin with a backslash and name a folder below the Programs folder (the Programs
// folder itself is never removed). Doubled separators below the Programs folder are given to
// the shell as one, since it does not parse an empty component. 0.
int RemoveProgramsPathIfEmpty(const WCHAR* relativePath);
// RemoveFolderIfEmpty on the Programs folder, "\" and the folder name; nothing for an empty
// folder name, or for a path past 519 characters. A name of several components has its
// folders removed deepest first, each once the one below it is gone. 0.
int RemoveProgramsFolderIfEmpty(const WCHAR* folderName);
