#include "support/shortcuts.h"

#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/programs_folder.h"
#include "support/internal/programs_paths.h"
#include "support/internal/release_values.h"
#include "support/internal/reparse_points.h"
#include "support/internal/shell_identifiers.h"
#include "support/release_info.h"
#include "support/strings_paths.h"
#include "support/internal/text.h"

namespace {

// The working buffer SHGetSpecialFolderPathW fills: MAX_PATH characters and one more.
constexpr std::size_t kProgramsFolderCapacity = MAX_PATH + 1;

// A step of the administrator test failed: the caller counts as no administrator, and an
// observer hears which call failed and why.
int Refused(const char* call) {
    ReportLastError(call);
    return 0;
}

// The access the administrator test asks for and the rights its descriptor grants.
constexpr DWORD kReadAccess = 1;
constexpr DWORD kReadWriteAccess = 3;

}  // namespace

int IsUserAdmin() {
    const DWORD tokenAccess = TOKEN_QUERY | TOKEN_DUPLICATE;
    OwnedHandle token;
    if (!OpenThreadToken(GetCurrentThread(), tokenAccess, TRUE, token.put())) {
        if (GetLastError() != ERROR_NO_TOKEN) return Refused("OpenThreadToken");
        if (!OpenProcessToken(GetCurrentProcess(), tokenAccess, token.put()))
            return Refused("OpenProcessToken");
    }

    // AccessCheck takes an impersonation token only.
    OwnedHandle impersonation;
    if (!DuplicateToken(token.get(), SecurityImpersonation, impersonation.put()))
        return Refused("DuplicateToken");

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    OwnedSid administrators;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.put()))
        return Refused("AllocateAndInitializeSid");

    // The descriptor's own size on this platform: 20 bytes in a 32-bit program, 40 in a
    // 64-bit one, whose owner, group and list fields are pointers.
    OwnedLocal<void> descriptor;
    descriptor.reset(LocalAlloc(LMEM_ZEROINIT, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (!descriptor.get()) return Refused("LocalAlloc");
    if (!InitializeSecurityDescriptor(descriptor.get(), SECURITY_DESCRIPTOR_REVISION))
        return Refused("InitializeSecurityDescriptor");

    // The list header and one access-allowed entry, whose last field is the first four bytes
    // of the identifier that follows it.
    DWORD aclSize = GetLengthSid(administrators.get()) + sizeof(ACL) +
                    sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
    OwnedLocal<ACL> acl;
    acl.reset(static_cast<PACL>(LocalAlloc(LMEM_ZEROINIT, aclSize)));
    if (!acl.get()) return Refused("LocalAlloc");
    PACL list = acl.get();
    if (!InitializeAcl(list, aclSize, ACL_REVISION)) return Refused("InitializeAcl");
    if (!AddAccessAllowedAce(list, ACL_REVISION, kReadWriteAccess, administrators.get()))
        return Refused("AddAccessAllowedAce");

    if (!SetSecurityDescriptorDacl(descriptor.get(), TRUE, list, FALSE))
        return Refused("SetSecurityDescriptorDacl");
    SetSecurityDescriptorGroup(descriptor.get(), administrators.get(), FALSE);
    SetSecurityDescriptorOwner(descriptor.get(), administrators.get(), FALSE);
    if (!IsValidSecurityDescriptor(descriptor.get())) return Refused("IsValidSecurityDescriptor");

    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    PRIVILEGE_SET privileges;
    DWORD privilegesLength = sizeof(privileges);
    DWORD granted = 0;
    BOOL status = FALSE;
    if (!AccessCheck(descriptor.get(), impersonation.get(), kReadAccess, &mapping, &privileges,
                     &privilegesLength, &granted, &status))
        return Refused("AccessCheck");
    return status ? 1 : 0;
}

WCHAR* TakeProgramsFolder() {
    int csidl = IsUserAdmin() ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    OwnedString folder(AllocateString(kProgramsFolderCapacity));
    // On failure the buffer holds nothing defined. An empty text would have every
    // composition start at the drive's root; the shell does not report success with one, and
    // it counts as no folder all the same.
    folder.get()[kProgramsFolderCapacity - 1] = 0;
    if (!SHGetSpecialFolderPathW(nullptr, folder.get(), csidl, FALSE)) {
        // The call sets no error code of its own.
        ReportFailure("SHGetSpecialFolderPathW", 0, CodeKind::None);
        return nullptr;
    }
    if (folder.get()[0] == 0) return nullptr;
    return folder.release();
}

WCHAR* QueryProgramsFolder() {
    int capacity = GetProgramsFolder(nullptr, 0);
    // The query gives the length and the terminator, at least 1; a capacity that is not
    // positive cannot come back, and is refused rather than allocated.
    if (capacity <= 0) return nullptr;
    OwnedString folder(AllocateString(static_cast<std::size_t>(capacity)));
    if (GetProgramsFolder(folder.get(), static_cast<unsigned>(capacity)) != 0 ||
        folder.get()[0] == 0)
        return nullptr;
    return folder.release();
}

int GetProgramsFolder(WCHAR* buffer, unsigned int capacity) {
    if (capacity > 0) buffer[0] = 0;
    // A folder that cannot be had is the empty text, which the shortcut operations take as
    // "no Programs folder" and do nothing.
    OwnedString folder(TakeProgramsFolder());
    const WCHAR* text = folder.get() ? folder.get() : TEXT("");
    std::size_t needed = TextLength(text) + 1;
    if (capacity < needed) return static_cast<int>(needed);
    CopyText(buffer, text);
    return 0;
}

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

    OwnedString folder(JoinStrings(1, linkPath));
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
                    const WCHAR* workingDirectory, const WCHAR* description,
                    const WCHAR* iconPath, int iconIndex, int showCommand) {
    return CreateShellLinkIn(nullptr, linkPath, target, arguments, workingDirectory,
                             description, iconPath, iconIndex, showCommand);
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
    OwnedString below(ComposeLinkBelowPrograms(subfolder, name, suffix, true, programsLength,
                                               check));
    if (!below.get()) return 0;
    OwnedString linkPath(JoinStrings(2, programs.get(), below.get()));
    ReportPath(OperationEvent::LinkComposed, linkPath.get());

    OwnedString target(JoinStrings(4, TEXT("\""), targetDirectory, targetFile, TEXT("\"")));
    CreateShellLinkIn(programs.get(), linkPath.get(), target.get(), arguments,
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
    OwnedString revision(TakeReleaseValue(lookup));
    return AddProgramsShortcut(targetDirectory, targetFile, arguments, iconPath,
                               workingDirectory, subfolder, name, description, showCommand,
                               revision.get());
}

}  // namespace

int AddProgramsShortcutWithRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                    const WCHAR* arguments, const WCHAR* iconPath,
                                    const WCHAR* workingDirectory, const WCHAR* subfolder,
                                    const WCHAR* name, const WCHAR* description,
                                    int showCommand) {
    return AddProgramsShortcutWithLookup(GetShortcutRevision, targetDirectory, targetFile,
                                         arguments, iconPath, workingDirectory, subfolder, name,
                                         description, showCommand);
}

int AddProgramsShortcutWithLiteralRevision(const WCHAR* targetDirectory, const WCHAR* targetFile,
                                           const WCHAR* arguments, const WCHAR* iconPath,
                                           const WCHAR* workingDirectory,
                                           const WCHAR* subfolder, const WCHAR* name,
                                           const WCHAR* description, int showCommand) {
    return AddProgramsShortcut(targetDirectory, targetFile, arguments, iconPath,
                               workingDirectory, subfolder, name, description, showCommand,
                               ShortcutRevisionLiteral);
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
