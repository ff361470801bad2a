// The help shortcut of an installed suite, as both programs compose it: the link
// Programs\<folder>\Help\\TALVO Help <revision>.lnk to the help viewer below the
// installation root, where <folder> and <revision> come from the installation's release
// information.
#pragma once

#include "help_shortcut_version.h"
#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"

class ProgramRun;

// The programs' version, the project's, as their trace gives it (the wide form of the
// configured text: TEXT pastes its argument, so the macro is expanded one level up).
#define HELP_SHORTCUT_WIDE(text) TEXT(text)
inline constexpr const WCHAR* HelpShortcutVersion = HELP_SHORTCUT_WIDE(HELP_SHORTCUT_VERSION_TEXT);

// Below the installation root, with the separators they are joined with.
inline constexpr const WCHAR* HelpViewerDirectory = TEXT("\\commonfiles\\help\\HelpViewer\\");
inline constexpr const WCHAR* HelpViewerIcon =
    TEXT("\\commonfiles\\help\\HelpViewer\\Graphics\\TALVO.ico");
inline constexpr const WCHAR* HelpViewerFile = TEXT("TALVOHelpViewer.exe");

inline constexpr const WCHAR* HelpLinkName = TEXT("TALVO Help");
inline constexpr const WCHAR* HelpLinkDescription = TEXT("TALVO Help");
// Stored as it stands, to be expanded when the link is opened.
inline constexpr const WCHAR* HelpWorkingDirectory = TEXT("%HOMEDRIVE%%HOMEPATH%");

// The release information's attributes the programs read, by name, for their trace.
inline constexpr const WCHAR* HelpFolderAttribute = TEXT("startMenuFolderName");
inline constexpr const WCHAR* HelpRevisionAttribute = TEXT("startMenuShortcutAppendRevision");

// "\", the Start Menu folder name, "\Help\": the subfolder of the Programs folder that holds
// the link (with no folder name, "\\Help\", which the platform takes as \Help).
OwnedString ComposeHelpSubfolder(const WCHAR* folder);

// The installation root of the running program (GetInstallRoot), or null when the program's
// path is not available.
OwnedString TakeInstallRoot();

// What one read of the installation's release information (relinfo.xml below root, read as
// release_file.h reads it: through no reparse point, never creating it, a holder waited for)
// gives a run: whether it is there, and both values taken from those same bytes, as the
// library's lookups find them. Each run reads it once, so both values are of one version of
// the file.
// - Present: read; each value is the attribute's text, the empty text when it is absent.
// - Missing: no file there, or a folder of that name. Both values are the empty text: the
//   installer writes the link of no values, the remover only searches.
// - ReparsePoint: reached through a reparse point (relinfo.xml, globalsettings or commonfiles
//   one), or lying elsewhere than its path says: refused, not read. The program acts as
//   without it: both values are the empty text, as for Missing.
// - Unreadable: it is there but cannot be read (a holder outlasted the retries, or the open
//   or the read failed), or whether it is there cannot be told (no root, or the file's
//   attributes cannot be had). No values: the installer writes nothing; the remover only
//   searches.
enum class ReleaseInformation : unsigned char { Present, Missing, ReparsePoint, Unreadable };
struct ReleaseValues {
    ReleaseInformation state = ReleaseInformation::Unreadable;
    OwnedString folder;    // startMenuFolderName; null when none is to be used
    OwnedString revision;  // startMenuShortcutAppendRevision; null when none is to be used
};
// The read, saying in the run's trace why the file is not Present (the read itself says
// what it waited for and why a file that is there cannot be read) and each value it gives;
// a value whose bytes do not decode is said and leaves both null.
ReleaseValues ReadTracedReleaseValues(ProgramRun& run, const WCHAR* root);
