// Writing Start Menu links.
#include "support/shortcuts.h"

#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/owned_text.h"
#include "support/internal/programs_folder.h"
#include "support/internal/programs_paths.h"
#include "support/internal/reparse_points.h"
#include "support/internal/shell_identifiers.h"
#include "support/release_info.h"
#include "support/strings_paths.h"
#include "support/internal/text.h"

namespace {

// A path the link keeps as a path: shorter than MAX_PATH. A longer target the link object
// refuses, or keeps only as an item list without a path; a longer icon path it cuts.
bool FitsALink(const char* what, const WCHAR* path, std::size_t length) {
    if (length < MAX_PATH) return true;
    OperationReport report{OperationEvent::LinkPathTooLong, path, what,
                           static_cast<unsigned long>(length)};
    ReportOperation(report);
    return false;
}

// The target as the link keeps it: without the quotes around the whole, which the link
// object takes off.
std::size_t TargetLength(const WCHAR* target) {
    const std::size_t length = TextLength(target);
    return length >= 2 && target[0] == '"' && target[length - 1] == '"' ? length - 2 : length;
}

}  // namespace

int CreateShellLinkIn(const WCHAR* programs, const WCHAR* linkPath, const WCHAR* target,
                      const WCHAR* arguments, const WCHAR* workingDirectory,
                      const WCHAR* description, const WCHAR* iconPath, int iconIndex,
                      int showCommand) {
    // Refused before anything is created. Wine's link object answers a longer target with
    // success and keeps no path.
    if (!FitsALink("target", target, TargetLength(target)) ||
        !FitsALink("icon", iconPath, TextLength(iconPath)))
        return 0;
    ComInitialization com(CoInitialize(nullptr));

    OwnedString folder(JoinTexts({linkPath}));
    StripLastComponent(folder.get());
    PathRemoveBackslashW(folder.get());
    // Below the Programs folder nothing is created through a reparse point; a caller's own
    // link path has all its missing folders made, as ever.
    if (programs) {
        if (!CreateFoldersBelow(programs, folder.get())) return 0;
    } else {
        CreateDirectoryChain(folder.get());
    }

    ComPointer<IShellLinkW> link;
    HRESULT made = CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER,
                                    kShellLinkInterface, link.putVoid());
    if (FAILED(made)) {
        ReportResult("CoCreateInstance", made);
        return 0;
    }
    // A property the object did not take would have the link saved without it: a link to
    // nothing, or to a place other than the one meant.
    HRESULT set = link->SetPath(target);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetPath", set);
    set = link->SetArguments(arguments);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetArguments", set);
    set = link->SetWorkingDirectory(workingDirectory);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetWorkingDirectory", set);
    set = link->SetDescription(description);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetDescription", set);
    set = link->SetIconLocation(iconPath, iconIndex);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetIconLocation", set);
    set = link->SetShowCmd(showCommand);
    if (FAILED(set)) return ReportResult("IShellLinkW::SetShowCmd", set);

    ComPointer<IPersistFile> file;
    HRESULT queried = link->QueryInterface(kPersistFileInterface, file.putVoid());
    if (FAILED(queried)) return ReportResult("IShellLinkW::QueryInterface", queried);
    {
        OwnedBstr savedPath(SysAllocString(linkPath));
        // Without a copy there is nothing to save to: Save(null) would mean the object's
        // current file, and a new link object has none.
        if (!savedPath.get()) return ReportResult("SysAllocString", E_OUTOFMEMORY);
        // Save takes no flag that keeps it from following a reparse point, so the path is
        // looked at right before it: no link on the way below the Programs folder (or, for a
        // caller's own path, at the link file itself), no link file that lies elsewhere.
        if (!MayWriteFileBelow(programs ? programs : folder.get(), linkPath)) return 0;
        HRESULT saved = file->Save(savedPath.get(), TRUE);
        if (FAILED(saved)) return ReportResult("IPersistFile::Save", saved);
    }
    ReportPath(OperationEvent::LinkSaved, linkPath);
    return 0;
}

int CreateShellLink(const WCHAR* linkPath, const WCHAR* target, const WCHAR* arguments,
                    const WCHAR* workingDirectory, const WCHAR* description, const WCHAR* iconPath,
                    int iconIndex, int showCommand) {
    return CreateShellLinkIn(nullptr, linkPath, target, arguments, workingDirectory, description,
                             iconPath, iconIndex, showCommand);
}

int AddProgramsShortcut(const WCHAR* targetDirectory, const WCHAR* targetFile,
                        const WCHAR* arguments, const WCHAR* iconPath,
                        const WCHAR* workingDirectory, const WCHAR* subfolder, const WCHAR* name,
                        const WCHAR* description, int showCommand, const WCHAR* suffix) {
    // A fill that finds a longer folder than the query (the rights changed in between) gives
    // no folder, as does a folder that cannot be had.
    OwnedString programs(QueryProgramsFolder());
    std::size_t programsLength = TextLength(programs.get());
    if (programsLength == 0) {
        ReportOperation({OperationEvent::NoProgramsFolder});
        return 0;
    }
    ReportPath(OperationEvent::ProgramsFolder, programs.get());

    // The same composition as the deleting side's, which takes away only what it composes.
    PathCheck check;
    OwnedString below(
        ComposeLinkBelowPrograms(subfolder, name, suffix, true, programsLength, check));
    if (!below.get()) return 0;
    OwnedString linkPath(JoinTexts({programs, below}));
    ReportPath(OperationEvent::LinkComposed, linkPath.get());

    OwnedString target(JoinTexts({TEXT("\""), targetDirectory, targetFile, TEXT("\"")}));
    CreateShellLinkIn(programs.get(), linkPath.get(), target.get(), arguments, workingDirectory,
                      description, iconPath, 0, showCommand);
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
