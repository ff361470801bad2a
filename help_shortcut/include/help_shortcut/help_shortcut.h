// The help shortcut of an installed suite, as both programs compose it: the link
// Programs\<folder>\Help\\TALVO Help <revision>.lnk to the help viewer below the
// installation root, where <folder> and <revision> come from the installation's release
// information.
#pragma once

#include "help_shortcut_version.h"
#include "platform/win32.h"
#include "support/internal/holders.h"
#include "support/internal/release_values.h"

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

// The release information's attributes the programs read: by the name the file spells, and
// by the name their trace gives.
struct ReleaseAttribute {
    const char* name;
    const WCHAR* traceName;
};
inline constexpr ReleaseAttribute HelpFolderAttribute{kStartMenuFolderNameAttribute,
                                                      TEXT("startMenuFolderName")};
inline constexpr ReleaseAttribute HelpRevisionAttribute{kShortcutRevisionAttribute,
                                                        TEXT("startMenuShortcutAppendRevision")};

// "\", the Start Menu folder name, "\Help\": the subfolder of the Programs folder that holds
// the link (with no folder name, "\\Help\", which the platform takes as \Help).
OwnedString ComposeHelpSubfolder(const WCHAR* folder);

// The installation root of the running program (GetInstallRoot), or null when the program's
// path is not available.
OwnedString TakeInstallRoot();

// A value of the release information below root, or null when it did not settle: the file is
// read again while a fill reports another capacity than the buffer's (the file changed in
// between), at most kSizeQueryFills times (owned_text.h), and a read that fails (the file
// could not be read that time) ends it. A value read while the file changed is neither
// version of it, and the programs act on none.
OwnedString TakeSettledValue(const WCHAR* root, ReleaseAttribute attribute);

// Whether the installation's release information (relinfo.xml below root) is there to be
// read, judged by a read of it as the programs' lookups read it (release_file.h): through no
// reparse point, never creating it, a holder waited for. The programs ask this first and look
// up no value unless it is Present.
// - Missing: no file there, a folder of that name, or one reached through a reparse point
//   (relinfo.xml, globalsettings or commonfiles one), which is not read. The programs act
//   without values.
// - Unreadable: it is there but cannot be read (a holder outlasted the retries, or the open
//   or the read failed), or whether it is there cannot be told (no root, or the file's
//   attributes cannot be had). The installer writes nothing; the remover only searches.
enum class ReleaseInformation : unsigned char { Present, Missing, Unreadable };
ReleaseInformation CheckReleaseInformation(const WCHAR* root);
// The same, saying in the run's trace why it is not Present (the read itself says what it
// waited for and why a file that is there cannot be read).
ReleaseInformation CheckTracedReleaseInformation(const WCHAR* root);

// TakeSettledValue that says in the run's trace what it found: the value by its attribute's
// name, that it is absent or empty, or that it did not settle.
OwnedString TakeTracedValue(const WCHAR* root, ReleaseAttribute attribute);
