// The administrator test: an access check of the caller's token against a descriptor that
// only administrators pass.
#include "InstallSupport/administrator_check.h"

#include "InstallSupportPrivate/administrator_test.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"

namespace {

// A step of the administrator test failed: the run hears which call failed and why.
int Refused(OperationRun& run, const char* call) {
    run.ReportLastError(call);
    return -1;
}

// The access the administrator test asks for and the rights its descriptor grants.
constexpr DWORD kReadAccess = 1;
constexpr DWORD kReadWriteAccess = 3;

}  // namespace

// A test that could not be made counts as no administrator.
int IsUserAdmin() {
    OperationRun silent;
    return TestUserAdmin(silent) == 1 ? 1 : 0;
}

int TestUserAdmin(OperationRun& run) {
    const DWORD tokenAccess = TOKEN_QUERY | TOKEN_DUPLICATE;
    OwnedHandle token;
    if (!OpenThreadToken(GetCurrentThread(), tokenAccess, TRUE, token.put())) {
        if (GetLastError() != ERROR_NO_TOKEN) return Refused(run, "OpenThreadToken");
        if (!OpenProcessToken(GetCurrentProcess(), tokenAccess, token.put()))
            return Refused(run, "OpenProcessToken");
    }

    // AccessCheck takes an impersonation token only.
    OwnedHandle impersonation;
    if (!DuplicateToken(token.get(), SecurityImpersonation, impersonation.put()))
        return Refused(run, "DuplicateToken");

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    OwnedSid administrators;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, administrators.put()))
        return Refused(run, "AllocateAndInitializeSid");

    // The descriptor's own size on this platform: 20 bytes in a 32-bit program, 40 in a
    // 64-bit one, whose owner, group and list fields are pointers.
    OwnedLocal<void> descriptor;
    descriptor.reset(LocalAlloc(LMEM_ZEROINIT, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (!descriptor.get()) return Refused(run, "LocalAlloc");
    if (!InitializeSecurityDescriptor(descriptor.get(), SECURITY_DESCRIPTOR_REVISION))
        return Refused(run, "InitializeSecurityDescriptor");

    // The list header and one access-allowed entry, whose last field is the first four bytes
    // of the identifier that follows it.
    DWORD aclSize = GetLengthSid(administrators.get()) + sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) -
                    sizeof(DWORD);
    OwnedLocal<ACL> acl;
    acl.reset(static_cast<PACL>(LocalAlloc(LMEM_ZEROINIT, aclSize)));
    if (!acl.get()) return Refused(run, "LocalAlloc");
    PACL list = acl.get();
    if (!InitializeAcl(list, aclSize, ACL_REVISION)) return Refused(run, "InitializeAcl");
    if (!AddAccessAllowedAce(list, ACL_REVISION, kReadWriteAccess, administrators.get()))
        return Refused(run, "AddAccessAllowedAce");

    if (!SetSecurityDescriptorDacl(descriptor.get(), TRUE, list, FALSE))
        return Refused(run, "SetSecurityDescriptorDacl");
    SetSecurityDescriptorGroup(descriptor.get(), administrators.get(), FALSE);
    SetSecurityDescriptorOwner(descriptor.get(), administrators.get(), FALSE);
    if (!IsValidSecurityDescriptor(descriptor.get()))
        return Refused(run, "IsValidSecurityDescriptor");

    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    PRIVILEGE_SET privileges;
    DWORD privilegesLength = sizeof(privileges);
    DWORD granted = 0;
    BOOL status = FALSE;
    if (!AccessCheck(descriptor.get(), impersonation.get(), kReadAccess, &mapping, &privileges,
                     &privilegesLength, &granted, &status))
        return Refused(run, "AccessCheck");
    return status ? 1 : 0;
}
