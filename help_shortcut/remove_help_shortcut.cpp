#include "help_shortcut/remove_help_shortcut.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/trace.h"
#include "support/internal/holders.h"
#include "support/internal/programs_folder.h"
#include "support/release_info.h"
#include "support/shortcuts.h"
#include "support/strings_paths.h"

int RemoveHelpShortcutMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    ProgramRun run(TEXT("RemoveHelpShortcut"));
    // Without the program's path there is no installation, and whatever a guess at its
    // shortcut would find is some other installation's.
    OwnedString root(TakeTracedInstallRoot());
    if (!root.get()) return 0;
    // The folder name is the empty text when the release information has none; the Help
    // folder is then "\" "" "\Help\", right below the Programs folder.
    OwnedString folder(TakeTracedValue(GetStartMenuFolderName, HelpFolderAttribute));
    if (!folder.get()) return 0;
    OwnedString revision(TakeTracedValue(GetShortcutRevision, HelpRevisionAttribute));
    if (!revision.get()) return 0;
    OwnedString subfolder(ComposeHelpSubfolder(folder.get()));
    // Taken once for the three steps: each asking anew would repeat the access check. COM is
    // held for the run, so that the two folder checks do not each start and end it.
    OwnedString programs(TakeProgramsFolder());
    ComInitialization com(CoInitialize(nullptr));

    // The order matters: the Help folder is looked at once the link is gone, and the product
    // folder once the Help folder had its turn. A link the installer would not have composed
    // (refused, or no Programs folder) means it wrote nothing, and nothing is removed.
    if (DeleteProgramsShortcutAsCreatedIn(programs.get(), subfolder.get(), HelpLinkName,
                                          revision.get()) != S_OK)
        return 0;
    RemoveProgramsPathIfEmptyIn(programs.get(), subfolder.get());
    RemoveProgramsFolderIfEmptyIn(programs.get(), folder.get());
    return 0;
}
