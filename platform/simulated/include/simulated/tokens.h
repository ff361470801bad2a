// Access tokens of the process and of an impersonating thread, and the access check.
//
// A token holds a user, groups (each enabled, or present for denial only, as the
// Administrators group is in a token that is filtered because the program is not elevated)
// and a type: primary, or impersonation at a level. Handles to tokens carry the access they
// were opened with, and the calls require it as Windows does (DuplicateToken needs
// TOKEN_DUPLICATE, AccessCheck TOKEN_QUERY on an impersonation token).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulated/security.h"

#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080

#define SE_GROUP_MANDATORY 0x00000001
#define SE_GROUP_ENABLED_BY_DEFAULT 0x00000002
#define SE_GROUP_ENABLED 0x00000004
#define SE_GROUP_OWNER 0x00000008
#define SE_GROUP_USE_FOR_DENY_ONLY 0x00000010

#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#define ERROR_BAD_IMPERSONATION_LEVEL 1346L
#define ERROR_CANT_OPEN_ANONYMOUS 1347L
#define ERROR_GENERIC_NOT_MAPPED 1360L

enum SECURITY_IMPERSONATION_LEVEL {
    SecurityAnonymous,
    SecurityIdentification,
    SecurityImpersonation,
    SecurityDelegation
};
using LPBOOL = BOOL*;

// Pseudo handles: the calling process and thread; CloseHandle is not needed for them.
HANDLE WINAPI GetCurrentProcess();
HANDLE WINAPI GetCurrentThread();

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE token);
BOOL WINAPI DuplicateToken(HANDLE token, SECURITY_IMPERSONATION_LEVEL level, PHANDLE duplicate);
// Sets (or with null, ends) the calling thread's impersonation; thread must be null.
BOOL WINAPI SetThreadToken(PHANDLE thread, HANDLE token);
BOOL WINAPI RevertToSelf();

struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};
using PSID_AND_ATTRIBUTES = SID_AND_ATTRIBUTES*;
using PLUID_AND_ATTRIBUTES = LUID_AND_ATTRIBUTES*;
#define DISABLE_MAX_PRIVILEGE 0x1
// A copy of the token in which the groups given are kept for denial only. Deleting
// privileges and restricting identifiers are not simulated (they must be none).
BOOL WINAPI CreateRestrictedToken(HANDLE token, DWORD flags, DWORD disableCount,
                                  PSID_AND_ATTRIBUTES disable, DWORD deleteCount,
                                  PLUID_AND_ATTRIBUTES deletePrivileges, DWORD restrictCount,
                                  PSID_AND_ATTRIBUTES restrict, PHANDLE restricted);

BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE clientToken, DWORD desiredAccess,
                        PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges,
                        LPDWORD privilegesLength, LPDWORD grantedAccess, LPBOOL accessStatus);

namespace sim::tokens {

// The rights a token carries. A fresh machine runs a standard user and no impersonation.
enum class Rights {
    StandardUser,           // no Administrators group
    FilteredAdministrator,  // Administrators for denial only: an administrator not elevated
    ElevatedAdministrator,  // Administrators enabled
};

void SetProcessRights(Rights rights);
// The calling thread impersonates a token of these rights at this level, or, with no
// rights, does not impersonate.
void SetThreadImpersonation(std::optional<Rights> rights,
                            SECURITY_IMPERSONATION_LEVEL level = SecurityImpersonation);
bool ThreadImpersonates();
// What the last AccessCheck was given: the descriptor's control flags, owner, group and
// discretionary list (bytes as laid out), the desired access, the mapping and the length of
// the privilege set.
struct AccessCheckArguments {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    std::vector<BYTE> owner, group, dacl;
    bool daclPresent = false;
    DWORD desiredAccess = 0;
    GENERIC_MAPPING mapping = {};
    DWORD privilegesLength = 0;
};
std::optional<AccessCheckArguments> LastAccessCheck();

// The token handles closed since the reset, in order: "primary" or "impersonation".
std::vector<std::string> ClosedTokens();

}  // namespace sim::tokens
