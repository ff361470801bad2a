#include "help_shortcut/install_help_shortcut.h"

#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/owned_text.h"
#include "support/internal/programs_folder.h"
#include "support/internal/programs_paths.h"
#include "support/internal/text.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

namespace {

// A drive's absolute path (X:\...) or a network one (\\server\share...). Anything else would
// have the link target a place relative to the current drive or directory, which any user
// may be able to create.
bool IsAbsoluteRoot(const WCHAR* root) {
    if (!root) return false;
    const auto letter = static_cast<WCHAR>(root[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && root[1] == ':' && root[2] == '\\') return true;
    return root[0] == '\\' && root[1] == '\\' && root[2] != 0 && root[2] != '\\';
}

// The link AddProgramsShortcut has just composed in programs, composed again without a word
// in the trace (it has told of the composition already), or null when it was refused.
OwnedString ComposedAgain(const WCHAR* programs, const WCHAR* subfolder, const WCHAR* revision) {
    const std::size_t programsLength = TextLength(programs);
    if (programsLength == 0) return OwnedString();
    const OperationObserver observer = SetOperationObserver({});
    PathCheck rule;
    OwnedString below(
        ComposeLinkBelowPrograms(subfolder, HelpLinkName, revision, true, programsLength, rule));
    SetOperationObserver(observer);
    return below ? JoinTexts({programs, below}) : OwnedString();
}

// A value as the installer acts on it: read when the release information is there, the empty
// text (as a lookup gives for a missing attribute) when it is missing, and none when it
// cannot be told, or the value did not settle: nothing is written then.
OwnedString TakeValue(ReleaseInformation state, int (*lookup)(WCHAR**), const WCHAR* attribute) {
    switch (state) {
        case ReleaseInformation::Present:
            return TakeTracedValue(lookup, attribute);
        case ReleaseInformation::Missing:
            return JoinTexts({});
        case ReleaseInformation::Unreadable:
            break;
    }
    return OwnedString();
}

OwnedString TakeRevision() {
    return TakeValue(CheckReleaseInformation(), ReadShortcutRevision, HelpRevisionAttribute);
}

}  // namespace

int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder) {
    if (!IsAbsoluteRoot(root)) {
        Say(TEXT("refused the installation root, which is not an absolute path; nothing is "
                 "written:"),
            root);
        return 0;
    }
    OwnedString revision(TakeRevision());
    if (!revision.get()) return 0;
    // Held across the save and the search, which then do not each start and end it.
    ComInitialization com(CoInitialize(nullptr));

    // A root with a trailing backslash (a drive root, C:\) loses it before the directory is
    // joined on, unless it is the drive root itself, which keeps it.
    OwnedString trimmedRoot(JoinTexts({root}));
    PathRemoveBackslashW(trimmedRoot.get());
    OwnedString targetDirectory(JoinTexts({trimmedRoot, HelpViewerDirectory}));
    trimmedRoot.reset();

    OwnedString iconPath(JoinTexts({root, HelpViewerIcon}));
    OwnedString subfolder(ComposeHelpSubfolder(folder));
    // Not the published AddProgramsShortcut, which writes by the link's name: the folders are
    // held and the link written through a file made in the held one (programs_folder.h).
    const bool written =
        AddProgramsShortcutHeld(targetDirectory.get(), HelpViewerFile, nullptr, iconPath.get(),
                                HelpWorkingDirectory, subfolder.get(), HelpLinkName,
                                HelpLinkDescription, SW_SHOWNORMAL, revision.get(),
                                Patience{kReleaseRetryInterval, kReleaseRetries});

    // Once this installation's link is there, its others go (an earlier revision or folder
    // name, left by a repair or an update that ran with other release information): after any
    // sequence of installs, one is left. Before that, they stay: a link that failed to save
    // leaves the earlier one to open the help.
    OwnedString programs(TakeProgramsFolder());
    OwnedString saved(ComposedAgain(programs.get(), subfolder.get(), revision.get()));
    if (!saved.get()) return 0;
    OwnedString viewer(ComposeHelpViewerPath(root));
    if (!viewer.get()) return 0;
    if (!written) {
        Say(TEXT("no link of this installation after the save, so its other help links are "
                 "kept; none at"),
            saved.get());
        return 0;
    }
    RemoveHelpLinksBelow(programs.get(), viewer.get(), saved.get());
    return 0;
}

int AddHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    ProgramRun run(TEXT("AddHelpShortcut"));
    // Without the program's path there is no installation to make a shortcut for.
    OwnedString root(TakeTracedInstallRoot());
    if (!root.get()) return 0;
    OwnedString folder(
        TakeValue(CheckTracedReleaseInformation(), ReadStartMenuFolderName, HelpFolderAttribute));
    if (!folder.get()) return 0;
    InstallHelpShortcut(root.get(), folder.get());
    return 0;
}
