#include "help_shortcut/install_help_shortcut.h"

#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/install_root.h"
#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/programs_paths.h"
#include "InstallSupportProgramInterface/system_folders.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"

int InstallHelpShortcut(ProgramRun& run, const WCHAR* root, const WCHAR* folder,
                        const WCHAR* revision) {
    if (!folder) return 0;
    if (ClassifyInstallRoot(root) == RootKind::NotAbsolute) {
        run.Say(TEXT("refused the installation root, which is not an absolute path; nothing is "
                     "written:"),
                root);
        return 0;
    }
    if (!revision) return 0;
    // Held across the save and the search, which then do not each start and end it.
    ComInitialization com(CoInitialize(nullptr));

    // Taken once, for the link and the search: each asking anew would repeat the access check.
    int programsKind = 0;
    OwnedString programs(TakeProgramsFolderOfKnownRights(run, programsKind));
    const std::size_t programsLength = TextLength(programs.get());
    if (programsLength == 0) {
        run.ReportOperation({OperationEvent::NoProgramsFolder});
        return 0;
    }
    run.ReportPath(OperationEvent::ProgramsFolder, programs.get());
    // The same composition as the removing side's, which takes away only what it composes.
    OwnedString subfolder(ComposeHelpSubfolder(folder));
    OwnedString link(
        ComposeLinkInPrograms(run, programs.get(), subfolder.get(), HelpLinkName, revision, true));
    if (!link) return 0;

    OwnedString target(JoinTexts({TEXT("\""), JoinHelpViewerPath(root), TEXT("\"")}));
    OwnedString iconPath(JoinTexts({root, HelpViewerIcon}));
    // Not the published AddProgramsShortcut, which writes by the link's name: the folders are
    // held and the link written through a file made in the held one (programs_folder.h).
    const bool written =
        CreateShellLinkHeld(run, programs.get(), link.get(), target.get(), nullptr,
                            HelpWorkingDirectory, HelpLinkDescription, iconPath.get(),
                            SW_SHOWNORMAL, Patience{kReleaseRetryInterval, kReleaseRetries});

    // Once this installation's link is there, its others go (an earlier revision or folder
    // name, left by a repair or an update that ran with other release information): after any
    // sequence of installs, one is left. Before that, they stay: a link that failed to save
    // leaves the earlier one to open the help.
    OwnedString viewer(ComposeHelpViewerPath(run, root));
    if (!viewer.get()) return 0;
    if (!written) {
        run.Say(TEXT("no link of this installation after the save, so its other help links are "
                     "kept; none at"),
                link.get());
        return 0;
    }
    // The Programs folder is the run's own answer among the system's folders.
    HeldSystemFolders systemFolders(programsKind, programs.get());
    RemoveHelpLinksBelow(run, programs.get(), viewer.get(), link.get(), systemFolders);
    return 0;
}

void AddHelpShortcutFor(const WCHAR* given, RootSource source, TraceSink sink) {
    ProgramRun run(TEXT("AddHelpShortcut"), sink);
    // Without a root there is no installation to make a shortcut for.
    OwnedString root(AcceptInstallRoot(run, given, source));
    if (!root.get()) return;
    const ReleaseValues values = ReadTracedReleaseValues(run, root.get());
    InstallHelpShortcut(run, root.get(), values.folder.get(), values.revision.get());
}

int AddHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    OwnedString root(TakeInstallRoot());
    AddHelpShortcutFor(root.get(), RootSource::ProgramPath, {});
    return 0;
}
