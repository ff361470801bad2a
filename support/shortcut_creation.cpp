// Writing Start Menu links by their names: the published operations. The programs' held
// writing is held_link_creation.cpp.
#include "InstallSupport/shortcuts.h"

#include "InstallSupportPrivate/directory_creation.h"
#include "InstallSupportPrivate/link_object_making.h"

#include "InstallSupportProgramInterface/held_folders.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/link_bytes.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/programs_paths.h"
#include "InstallSupportProgramInterface/reparse_points.h"
#include "InstallSupportProgramInterface/shell_identifiers.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"

int CreateShellLinkIn(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath,
                      const WCHAR* target, const WCHAR* arguments, const WCHAR* workingDirectory,
                      const WCHAR* description, const WCHAR* iconPath, int iconIndex,
                      int showCommand) {
    // Refused before anything is created. Wine's link object answers a longer target with
    // success and keeps no path.
    if (!FitsALink(run, "target", target, TargetLength(target)) ||
        !FitsALink(run, "icon", iconPath, TextLength(iconPath)))
        return 0;
    ComInitialization com(CoInitialize(nullptr));

    OwnedString folder(JoinTexts({linkPath}));
    StripLastComponent(folder.get());
    PathRemoveBackslashW(folder.get());
    // Below the Programs folder nothing is created through a reparse point; a caller's own
    // link path has all its missing folders made, as ever.
    if (programs) {
        if (!CreateFoldersBelow(run, programs, folder.get())) return 0;
    } else {
        CreateDirectoryChain(run, folder.get());
    }

    HRESULT refused = 0;
    ComPointer<IShellLinkW> link(MakeLinkObject(run, target, arguments, workingDirectory,
                                                description, iconPath, iconIndex, showCommand,
                                                refused));
    if (!link) return refused;

    ComPointer<IPersistFile> file;
    HRESULT queried = link->QueryInterface(kPersistFileInterface, file.putVoid());
    if (FAILED(queried)) return run.ReportResult("IShellLinkW::QueryInterface", queried);
    {
        OwnedBstr savedPath(SysAllocString(linkPath));
        // Without a copy there is nothing to save to: Save(null) would mean the object's
        // current file, and a new link object has none.
        if (!savedPath.get()) return run.ReportResult("SysAllocString", E_OUTOFMEMORY);
        // Save takes no flag that keeps it from following a reparse point, so the path is
        // looked at right before it: no link on the way below the Programs folder (or, for a
        // caller's own path, at the link file itself), no link file that lies elsewhere.
        if (!MayWriteFileBelow(run, programs ? programs : folder.get(), linkPath)) return 0;
        HRESULT saved = file->Save(savedPath.get(), TRUE);
        if (FAILED(saved)) return run.ReportResult("IPersistFile::Save", saved);
    }
    run.ReportPath(OperationEvent::LinkSaved, linkPath);
    return 0;
}

int CreateShellLink(const WCHAR* linkPath, const WCHAR* target, const WCHAR* arguments,
                    const WCHAR* workingDirectory, const WCHAR* description, const WCHAR* iconPath,
                    int iconIndex, int showCommand) {
    OperationRun silent;
    return CreateShellLinkIn(silent, nullptr, linkPath, target, arguments, workingDirectory,
                             description, iconPath, iconIndex, showCommand);
}

int AddProgramsShortcut(const WCHAR* targetDirectory, const WCHAR* targetFile,
                        const WCHAR* arguments, const WCHAR* iconPath,
                        const WCHAR* workingDirectory, const WCHAR* subfolder, const WCHAR* name,
                        const WCHAR* description, int showCommand, const WCHAR* suffix) {
    // A fill that finds a longer folder than the query (the rights changed in between) gives
    // no folder, as does a folder that cannot be had.
    OwnedString programs(QueryProgramsFolder());
    if (TextLength(programs.get()) == 0) return 0;

    // The same composition as the deleting side's, which takes away only what it composes.
    OperationRun silent;
    OwnedString linkPath(
        ComposeLinkInPrograms(silent, programs.get(), subfolder, name, suffix, true));
    if (!linkPath) return 0;

    OwnedString target(JoinTexts({TEXT("\""), targetDirectory, targetFile, TEXT("\"")}));
    CreateShellLinkIn(silent, programs.get(), linkPath.get(), target.get(), arguments,
                      workingDirectory, description, iconPath, 0, showCommand);
    return 0;
}

namespace {

using RevisionLookup = int (*)(WCHAR**);

int AddProgramsShortcutWithLookup(RevisionLookup lookup, const WCHAR* targetDirectory,
                                  const WCHAR* targetFile, const WCHAR* arguments,
                                  const WCHAR* iconPath, const WCHAR* workingDirectory,
                                  const WCHAR* subfolder, const WCHAR* name,
                                  const WCHAR* description, int showCommand) {
    OwnedString revision(TakeTextByReference(lookup));
    return AddProgramsShortcut(targetDirectory, targetFile, arguments, iconPath, workingDirectory,
                               subfolder, name, description, showCommand, revision.get());
}

}  // namespace

int AddProgramsShortcutWithRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                    const WCHAR* arguments, const WCHAR* iconPath,
                                    const WCHAR* workingDirectory, const WCHAR* subfolder,
                                    const WCHAR* name, const WCHAR* description, int showCommand) {
    return AddProgramsShortcutWithLookup(GetShortcutRevision, targetDirectory, targetFile,
                                         arguments, iconPath, workingDirectory, subfolder, name,
                                         description, showCommand);
}

int AddProgramsShortcutWithLiteralRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                           const WCHAR* arguments, const WCHAR* iconPath,
                                           const WCHAR* workingDirectory, const WCHAR* subfolder,
                                           const WCHAR* name, const WCHAR* description,
                                           int showCommand) {
    return AddProgramsShortcut(targetDirectory, targetFile, arguments, iconPath, workingDirectory,
                               subfolder, name, description, showCommand, ShortcutRevisionLiteral);
}

int AddProgramsShortcutWithLocalRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                         const WCHAR* arguments, const WCHAR* iconPath,
                                         const WCHAR* workingDirectory, const WCHAR* subfolder,
                                         const WCHAR* name, const WCHAR* description,
                                         int showCommand) {
    return AddProgramsShortcutWithLookup(GetLocalShortcutRevision, targetDirectory, targetFile,
                                         arguments, iconPath, workingDirectory, subfolder, name,
                                         description, showCommand);
}
