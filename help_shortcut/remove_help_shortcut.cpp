#include "help_shortcut/remove_help_shortcut.h"

#include <utility>

#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/install_root.h"
#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/system_folders.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"

void RemoveHelpShortcutFor(const WCHAR* given, RootSource source, TraceSink sink) {
    ProgramRun run(TEXT("RemoveHelpShortcut"), sink);
    // Without a root there is no installation, and no help viewer to know its links by.
    OwnedString root(AcceptInstallRoot(run, given, source));
    if (!root.get()) return;
    // The values as they are now, when they can be had: the link they compose is taken first,
    // as the installer wrote it unless the release information changed since.
    ReleaseValues values = ReadTracedReleaseValues(run, root.get());
    OwnedString folder, revision;
    if (values.state == ReleaseInformation::Present) {
        folder = std::move(values.folder);
        revision = std::move(values.revision);
    }
    // Taken once for every step: each asking anew would repeat the access check. COM is held
    // for the run, so that the link checks and the folder checks do not each start and end it.
    int programsKind;
    OwnedString programs(TakeProgramsFolder(run, programsKind));
    if (!programs) {
        run.ReportOperation({OperationEvent::NoProgramsFolder});
        return;
    }
    run.ReportPath(OperationEvent::ProgramsFolder, programs.get());
    OwnedString viewer(ComposeHelpViewerPath(run, root.get()));
    if (!viewer.get()) return;
    ComInitialization com(CoInitialize(nullptr));
    // Asked once for every folder the run would remove; the Programs folder is the run's own.
    HeldSystemFolders systemFolders(programsKind, programs.get());

    // The order matters: the Help folder is looked at once the link is gone, and the product
    // folder once the Help folder had its turn. A link the installer would not have composed
    // (refused) means it wrote nothing there, and nothing there is removed.
    // With no folder name the Help folder lies in the Programs folder itself, which is never
    // removed.
    OwnedString composed;
    if (revision.get()) {
        OwnedString subfolder(ComposeHelpSubfolder(folder.get()));
        composed = RemoveComposedHelpLink(run, programs.get(), subfolder.get(), revision.get(),
                                          viewer.get(), systemFolders);
    }
    // Then whatever the installer wrote under other values: an earlier revision or folder
    // name, or all of it when the values could not be had.
    RemoveHelpLinksBelow(run, programs.get(), viewer.get(), composed.get(), systemFolders);
}

int RemoveHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    OwnedString root(TakeInstallRoot());
    RemoveHelpShortcutFor(root.get(), RootSource::ProgramPath, {});
    return 0;
}
