// This installation's help links, known by what they are rather than by where the release
// information says they lie: a file named as the installer names it ("TALVO Help", a blank,
// any revision, ".lnk") in a folder named Help below the Programs folder, whose target, as
// the link itself holds it, is this installation's help viewer. The release information may
// have changed since the install (deleted, emptied, another folder name or revision): what
// the installer wrote is still found, and a link of another installation never is.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/system_folders.h"

class ProgramRun;

// How much one search may do before it stops and says so, so that a huge Start Menu cannot
// hold up an uninstallation: what costs is opening a folder to list it and loading a link to
// read its target. The names a listing gives cost next to nothing each and are not counted.
// Under Wine a folder costs about 0.2 ms and a link about 0.35 ms (bench/programs/
// MEASUREMENTS.md): these bounds hold a search to some 2.5 s and 0.4 s, twice the folders of
// the largest Start Menu measured (5,000 folders, 100,000 entries).
struct HelpLinkSearchBounds {
    std::size_t folders;  // folders listed, the Programs folder among them
    std::size_t links;    // links loaded to read their targets
};
inline constexpr HelpLinkSearchBounds kLongestHelpLinkSearch = {10000, 1000};

// The help viewer's path as the installer writes it into a link's target: the root less one
// trailing backslash (a drive's root, C:\, keeps it), the viewer's folder and file.
OwnedString JoinHelpViewerPath(const WCHAR* root);
// The same as a link to it holds it, as a full path (GetFullPathNameW), or null when the path
// cannot be made.
OwnedString ComposeHelpViewerPath(OperationRun& run, const WCHAR* root);

// Whose a link file is, by the target it holds.
enum class HelpLinkOwner : unsigned char {
    ThisInstallation,  // its target is this installation's help viewer
    Other,             // it loads and has another target
    NoTarget,          // it loads and gives no target: it opens nothing
    NotALink,          // it is there but does not load as a link
    Unread,            // it is there but could not be read now (held, locked, refused)
    NotJudged,         // the shell gave no link object to load it with: nothing was read
    Absent,            // no file there
};

struct HelpLinkCheck {
    HelpLinkOwner owner = HelpLinkOwner::Unread;
    HRESULT code = S_OK;              // what failed, for NotALink, Unread and NotJudged
    WCHAR target[MAX_PATH + 1] = {};  // for Other: the target it holds
};

// Whose the link file opened as file is, by the bytes read through that handle (link_bytes.h)
// and the target they hold, compared with viewer (ComposeHelpViewerPath) as Windows compares
// paths: full paths, letters without regard to case. unfinished, when given, tells a file
// that does not load as a link and is empty or begins with the shell link header (a save that
// did not finish). COM is initialised on the calling thread.
HelpLinkCheck CheckHelpLinkFile(HANDLE file, const WCHAR* viewer, bool* unfinished = nullptr);

// Whether a file name is one the installer gives a help link: "TALVO Help ", anything, ".lnk",
// letters without regard to case.
bool IsHelpLinkName(const WCHAR* name);

// The removing side's first step, as before the search: the link at the path the release
// information composes now (Programs, subfolder, "\TALVO Help", " ", revision, ".lnk", as the
// installer composes it) is deleted when it is this installation's, or when it does not load
// as a link and is empty or begins with the shell link header (a save of its own that did not
// finish); a link that opens nothing, one of another installation and any other file are
// somebody else's and kept, with a trace line. Then the folders of its path below the
// Programs folder, deepest first, each while the shell lists nothing in it. The folders are
// held from the Programs folder down for all of it, the link is judged by the bytes read
// through its handle and deleted through that handle (held_folders.h); a link another process
// holds is waited for as the release information is. The link's path, or null when the
// composition is refused or there is no Programs folder, which the trace then says. COM is
// initialised. Each folder is judged against the system's own as the run holds them.
OwnedString RemoveComposedHelpLink(ProgramRun& run, const WCHAR* programs, const WCHAR* subfolder,
                                   const WCHAR* revision, const WCHAR* viewer,
                                   HeldSystemFolders& systemFolders);

// Searches the Programs folder for this installation's help links and deletes each one found
// but done (a link already dealt with, or null), then removes the folders each deletion
// leaves empty for the shell, deepest first, never the Programs folder itself. Only folders
// that a link path of the composition's greatest length can reach are entered; no reparse
// point (a junction, a mount point, a symbolic link) is entered or deleted through; once it
// has listed bounds.folders folders or loaded bounds.links links it stops, and says so. Each
// link found is traced, deleted or kept and why. A listed name is only a name: each link is
// opened and judged, and each folder removed, through folders held from the Programs folder
// down (held_folders.h). COM is initialised. The folders each deletion leaves empty are
// judged against the system's own as the run holds them; without systemFolders, as this
// search alone holds them.
void RemoveHelpLinksBelow(ProgramRun& run, const WCHAR* programs, const WCHAR* viewer,
                          const WCHAR* done, HeldSystemFolders& systemFolders,
                          HelpLinkSearchBounds bounds = kLongestHelpLinkSearch);
void RemoveHelpLinksBelow(ProgramRun& run, const WCHAR* programs, const WCHAR* viewer,
                          const WCHAR* done, HelpLinkSearchBounds bounds = kLongestHelpLinkSearch);
