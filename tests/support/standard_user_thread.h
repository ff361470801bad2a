// The calling thread run as a standard user, for the branches of the library and programs
// that only a standard user's token shows.
#pragma once

#include <gtest/gtest.h>

#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

// While it lives, the calling thread runs as a standard user: it impersonates a restricted
// copy of the process token in which BUILTIN\Administrators is kept for denial only (which is
// also what an administrator's token is when the program is not elevated).
class StandardUserThread {
public:
    StandardUserThread() {
        OwnedHandle process, restricted;
        EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(),
                                     TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE,
                                     process.put()));
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        OwnedSid administrators;
        EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                             DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                             administrators.put()));
        SID_AND_ATTRIBUTES disabled = {administrators.get(), 0};
        EXPECT_TRUE(CreateRestrictedToken(process.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr,
                                          restricted.put()));
        EXPECT_TRUE(DuplicateToken(restricted.get(), SecurityImpersonation, impersonation_.put()));
        EXPECT_TRUE(SetThreadToken(nullptr, impersonation_.get()));
    }
    ~StandardUserThread() { EXPECT_TRUE(RevertToSelf()); }
    StandardUserThread(const StandardUserThread&) = delete;
    StandardUserThread& operator=(const StandardUserThread&) = delete;

private:
    OwnedHandle impersonation_;
};
