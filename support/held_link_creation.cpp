// Writing the programs' link through the folders held from the Programs folder down, and the
// link object every way of writing one makes.
#include "InstallSupportPrivate/link_object_making.h"

#include "InstallSupportProgramInterface/held_folders.h"
#include "InstallSupportProgramInterface/link_bytes.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"

// A path the link keeps as a path: shorter than MAX_PATH. A longer target the link object
// refuses, or keeps only as an item list without a path; a longer icon path it cuts.
bool FitsALink(OperationRun& run, const char* what, const WCHAR* path, std::size_t length) {
    if (length < MAX_PATH) return true;
    OperationReport report{OperationEvent::LinkPathTooLong, path, what,
                           static_cast<unsigned long>(length)};
    run.ReportOperation(report);
    return false;
}

// The target as the link keeps it: without the quotes around the whole, which the link
// object takes off.
std::size_t TargetLength(const WCHAR* target) {
    const std::size_t length = TextLength(target);
    return length >= 2 && target[0] == '"' && target[length - 1] == '"' ? length - 2 : length;
}

// A link object with every property given, or none when one was not taken (reported): saved
// without it, a link would open nothing, or a place other than the one meant. refused: the
// failed setter's result (0 when the object could not be made).
ComPointer<IShellLinkW> MakeLinkObject(OperationRun& run, const WCHAR* target,
                                       const WCHAR* arguments, const WCHAR* workingDirectory,
                                       const WCHAR* description, const WCHAR* iconPath,
                                       int iconIndex, int showCommand, HRESULT& refused) {
    refused = 0;
    HRESULT made = S_OK;
    ComPointer<IShellLinkW> link(MakeShellLinkObject(made));
    if (!link) {
        run.ReportResult("CoCreateInstance", made);
        return link;
    }
    HRESULT set = link->SetPath(target);
    const char* call = "IShellLinkW::SetPath";
    if (SUCCEEDED(set)) {
        set = link->SetArguments(arguments);
        call = "IShellLinkW::SetArguments";
    }
    if (SUCCEEDED(set)) {
        set = link->SetWorkingDirectory(workingDirectory);
        call = "IShellLinkW::SetWorkingDirectory";
    }
    if (SUCCEEDED(set)) {
        set = link->SetDescription(description);
        call = "IShellLinkW::SetDescription";
    }
    if (SUCCEEDED(set)) {
        set = link->SetIconLocation(iconPath, iconIndex);
        call = "IShellLinkW::SetIconLocation";
    }
    if (SUCCEEDED(set)) {
        set = link->SetShowCmd(showCommand);
        call = "IShellLinkW::SetShowCmd";
    }
    if (FAILED(set)) {
        refused = run.ReportResult(call, set);
        link.reset();
    }
    return link;
}

namespace {

// Tells of the file at the link's path, about to be replaced, when it is a link to another
// target than the new one: another installation's link of the same name.
void TellReplaced(OperationRun& run, HANDLE file, IShellLinkW* replacement, const WCHAR* linkPath) {
    HRESULT made = S_OK;
    ComPointer<IShellLinkW> old(MakeShellLinkObject(made));
    if (!old || FAILED(LoadLinkThroughHandle(file, old.get()).loaded)) return;
    WCHAR oldTarget[MAX_PATH + 1], newTarget[MAX_PATH + 1];
    TakeLinkTarget(old.get(), oldTarget);
    TakeLinkTarget(replacement, newTarget);
    if (!oldTarget[0] || CompareStringOrdinal(oldTarget, -1, newTarget, -1, TRUE) == CSTR_EQUAL)
        return;
    OperationReport report{OperationEvent::LinkReplaced, linkPath};
    report.leadsTo = oldTarget;
    run.ReportOperation(report);
}

// Writes link as the file name in the innermost held folder: a file there is replaced,
// deleted through its judged handle, never written into (a hard link's other names keep
// their content); the new file is created there and written through its handle.
bool WriteLinkInHeldFolder(const HeldFolders& held, const WCHAR* name, const WCHAR* linkPath,
                           IShellLinkW* link, const Patience& patience) {
    OwnedHandle existing;
    const Held opened =
        OpenFileWithPatience(held, name, HeldFileOpen::ExistingToJudge, existing, patience);
    if (opened == Held::Done) {
        TellReplaced(held.Run(), existing.get(), link, linkPath);
        if (!DeleteThroughHandle(held.Run(), existing.get(), linkPath)) return false;
        existing.reset();  // the name goes with its last handle
    } else if (opened != Held::Missing) {
        return false;
    }
    OwnedHandle file;
    if (OpenFileWithPatience(held, name, HeldFileOpen::NewToWrite, file, patience) != Held::Done)
        return false;
    if (FAILED(WriteLinkThroughHandle(held.Run(), link, file.get(), linkPath))) {
        // A half-written link is taken away again.
        DeleteThroughHandle(held.Run(), file.get(), linkPath);
        return false;
    }
    return true;
}

}  // namespace

bool CreateShellLinkHeld(OperationRun& run, const WCHAR* programs, const WCHAR* linkPath,
                         const WCHAR* target, const WCHAR* arguments, const WCHAR* workingDirectory,
                         const WCHAR* description, const WCHAR* iconPath, int showCommand,
                         const Patience& patience) {
    if (!FitsALink(run, "target", target, TargetLength(target)) ||
        !FitsALink(run, "icon", iconPath, TextLength(iconPath)))
        return false;
    ComInitialization com(CoInitialize(nullptr));
    HRESULT refused = 0;
    ComPointer<IShellLinkW> link(MakeLinkObject(run, target, arguments, workingDirectory,
                                                description, iconPath, 0, showCommand, refused));
    if (!link) return false;

    const WCHAR* fileName = nullptr;
    OwnedString folder(SplitFileName(linkPath, fileName));
    HeldFolders held(run);
    if (HoldWithPatience(held, programs, folder.get(), true, patience) != Held::Done) return false;
    if (!WriteLinkInHeldFolder(held, fileName, linkPath, link.get(), patience)) return false;
    run.ReportPath(OperationEvent::LinkSaved, linkPath);
    return true;
}
