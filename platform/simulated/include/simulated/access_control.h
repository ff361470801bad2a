// Access lists from explicit entries (SetEntriesInAclW) and the access lists that directories
// keep: the one given at creation, followed by what they inherit from their parent.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "simulated/security.h"

enum ACCESS_MODE {
    NOT_USED_ACCESS = 0,
    GRANT_ACCESS,
    SET_ACCESS,
    DENY_ACCESS,
    REVOKE_ACCESS,
    SET_AUDIT_SUCCESS,
    SET_AUDIT_FAILURE
};
enum MULTIPLE_TRUSTEE_OPERATION { NO_MULTIPLE_TRUSTEE = 0, TRUSTEE_IS_IMPERSONATE };
enum TRUSTEE_FORM {
    TRUSTEE_IS_SID = 0,
    TRUSTEE_IS_NAME,
    TRUSTEE_BAD_FORM,
    TRUSTEE_IS_OBJECTS_AND_SID,
    TRUSTEE_IS_OBJECTS_AND_NAME
};
enum TRUSTEE_TYPE {
    TRUSTEE_IS_UNKNOWN = 0,
    TRUSTEE_IS_USER,
    TRUSTEE_IS_GROUP,
    TRUSTEE_IS_DOMAIN,
    TRUSTEE_IS_ALIAS,
    TRUSTEE_IS_WELL_KNOWN_GROUP,
    TRUSTEE_IS_DELETED,
    TRUSTEE_IS_INVALID,
    TRUSTEE_IS_COMPUTER
};

struct TRUSTEE_W {
    TRUSTEE_W* pMultipleTrustee;
    MULTIPLE_TRUSTEE_OPERATION MultipleTrusteeOperation;
    TRUSTEE_FORM TrusteeForm;
    TRUSTEE_TYPE TrusteeType;
    LPWSTR ptstrName;
};
struct EXPLICIT_ACCESS_W {
    DWORD grfAccessPermissions;
    ACCESS_MODE grfAccessMode;
    DWORD grfInheritance;
    TRUSTEE_W Trustee;
};
using PEXPLICIT_ACCESS_W = EXPLICIT_ACCESS_W*;

#define NO_INHERITANCE 0x0
#define SUB_OBJECTS_ONLY_INHERIT 0x1
#define SUB_CONTAINERS_ONLY_INHERIT 0x2
#define SUB_CONTAINERS_AND_OBJECTS_INHERIT 0x3

// A new list, in a LocalAlloc block, of the entries granted or set for trustees given by
// their SID (the forms the library uses); no old list. Result: 0, or an error code.
DWORD WINAPI SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldList, PACL* newList);

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT };
using SECURITY_INFORMATION = DWORD;
#define DACL_SECURITY_INFORMATION 0x00000004

// The access list a file or directory keeps, for DACL_SECURITY_INFORMATION alone: a
// descriptor in a LocalAlloc block, which the list lies in. One that keeps no list gives a
// present but null list (everyone may do everything), as the simulation grants it.
DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION what,
                                   PSID* owner, PSID* group, PACL* dacl, PACL* sacl,
                                   PSECURITY_DESCRIPTOR* descriptor);

namespace sim::security {

// A copy of an entry handed to SetEntriesInAclW, with the bytes of its trustee's SID (the
// entry's own pointers may be gone by the time a test looks).
struct EntrySeen {
    EXPLICIT_ACCESS_W entry;
    std::vector<BYTE> trusteeSid;
};
const std::vector<EntrySeen>& EntriesSeen();  // since the last reset

// What CreateDirectoryW was last given as security attributes.
struct AttributesSeen {
    DWORD length;
    BOOL inheritHandle;
    SECURITY_DESCRIPTOR descriptor;  // the pointers in it may be gone
};
std::optional<AttributesSeen> LastDirectoryAttributes();

}  // namespace sim::security

namespace sim::fs {

// The access list that a file or directory keeps: none when it was made without one and
// inherited nothing.
std::optional<std::vector<BYTE>> AccessList(std::u16string_view path);

}  // namespace sim::fs
