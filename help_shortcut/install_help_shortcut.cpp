#include "help_shortcut/install_help_shortcut.h"

#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/install_root.h"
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
OwnedString TakeValue(const WCHAR* root, ReleaseInformation state, ReleaseAttribute attribute) {
    switch (state) {
        case ReleaseInformation::Present:
            return TakeTracedValue(root, attribute);
        case ReleaseInformation::Missing:
            return JoinTexts({});
        case ReleaseInformation::Unreadable:
            break;
    }
    return OwnedString();
}

// The revision of the release information below releaseRoot, as InstallHelpShortcutWith
// takes it.
OwnedString TakeRevision(const WCHAR* releaseRoot) {
    return TakeValue(releaseRoot, CheckReleaseInformation(releaseRoot), HelpRevisionAttribute);
}

// InstallHelpShortcut with the release information that gives the revision read below
// releaseRoot.
void InstallHelpShortcutWith(const WCHAR* root, const WCHAR* folder, const WCHAR* releaseRoot) {
    if (ClassifyInstallRoot(root) == RootKind::NotAbsolute) {
        Say(TEXT("refused the installation root, which is not an absolute path; nothing is "
                 "written:"),
            root);
        return;
    }
    OwnedString revision(TakeRevision(releaseRoot));
    if (!revision.get()) return;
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
    AddProgramsShortcut(targetDirectory.get(), HelpViewerFile, nullptr, iconPath.get(),
                        HelpWorkingDirectory, subfolder.get(), HelpLinkName, HelpLinkDescription,
                        SW_SHOWNORMAL, revision.get());

    // Once this installation's link is there, its others go (an earlier revision or folder
    // name, left by a repair or an update that ran with other release information): after any
    // sequence of installs, one is left. Before that, they stay: a link that failed to save
    // leaves the earlier one to open the help.
    OwnedString programs(TakeProgramsFolder());
    OwnedString saved(ComposedAgain(programs.get(), subfolder.get(), revision.get()));
    if (!saved.get()) return;
    OwnedString viewer(ComposeHelpViewerPath(root));
    if (!viewer.get()) return;
    if (CheckHelpLink(saved.get(), viewer.get()).owner != HelpLinkOwner::ThisInstallation) {
        Say(TEXT("no link of this installation after the save, so its other help links are "
                 "kept; none at"),
            saved.get());
        return;
    }
    RemoveHelpLinksBelow(programs.get(), viewer.get(), saved.get());
}

}  // namespace

int InstallHelpShortcut(const WCHAR* root, const WCHAR* folder) {
    OwnedString programRoot(TakeInstallRoot());
    InstallHelpShortcutWith(root, folder, programRoot.get());
    return 0;
}

void AddHelpShortcutFor(const WCHAR* given, RootSource source, TraceSink sink) {
    ProgramRun run(TEXT("AddHelpShortcut"), sink);
    // Without a root there is no installation to make a shortcut for.
    OwnedString root(AcceptInstallRoot(given, source));
    if (!root.get()) return;
    OwnedString folder(
        TakeValue(root.get(), CheckTracedReleaseInformation(root.get()), HelpFolderAttribute));
    if (!folder.get()) return;
    InstallHelpShortcutWith(root.get(), folder.get(), root.get());
}

int AddHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    OwnedString root(TakeInstallRoot());
    AddHelpShortcutFor(root.get(), RootSource::ProgramPath, {});
    return 0;
}
