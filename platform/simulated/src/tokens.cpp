// Access tokens and the access check.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "simulated/machine.h"
#include "simulated/files.h"
#include "simulated/tokens.h"

namespace sim::tokens {
namespace {

using SidBytes = std::vector<BYTE>;

// Simulates access tokens, their handles and the discretionary access check. MakeToken builds a
// token from a rights level; handles share it and carry the access they were opened for, which
// TokenOf enforces before another call may use it. The process token and the thread's optional
// impersonation token live in one shared state, together with the arguments of the last
// AccessCheck. A typical path opens a token, duplicates it into an impersonation token and passes
// that to AccessCheck, where Holds decides which entries apply. Closing handles feeds a separate
// log that outlives the state.
SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
    SidBytes sid(8 + 4 * subAuthorities.size());
    sid[0] = 1;
    sid[1] = static_cast<BYTE>(subAuthorities.size());
    sid[7] = authority;
    std::size_t at = 8;
    for (DWORD sub : subAuthorities) {
        std::memcpy(&sid[at], &sub, 4);
        at += 4;
    }
    return sid;
}

struct Group {
    SidBytes sid;
    DWORD attributes;
};

struct Token {
    SidBytes user;
    std::vector<Group> groups;
    bool impersonation = false;
    SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
};

// The kinds of the token handles closed, in order. Never destroyed: handles may still be
// closed while the program's statics go.
std::vector<std::string>& ClosedLog() {
    static auto* closed = new std::vector<std::string>;
    return *closed;
}

// One handle to a token: the token, shared by its handles, and the access it was opened for.
struct TokenHandle : Object {
    std::shared_ptr<Token> token;
    DWORD access = 0;
    ~TokenHandle() override {
        // Runs when the last reference to the handle object goes, and reads the token's kind at
        // that moment. A handle without a token is logged as primary.
        ClosedLog().push_back(token && token->impersonation ? "impersonation" : "primary");
    }
};

// Each call builds a fresh token, so a change to one does not reach another. A standard user gets
// no administrators group at all, a filtered administrator holds it for denial only, and an
// elevated one holds it enabled.
std::shared_ptr<Token> MakeToken(Rights rights) {
    auto token = std::make_shared<Token>();
    token->user = MakeSid(5, {21, 1004336348, 1177238915, 682003330, 1001});
    const DWORD enabled = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    token->groups.push_back({MakeSid(1, {0}), enabled});                                 // Everyone
    token->groups.push_back({MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, 545}), enabled});  // Users
    token->groups.push_back({MakeSid(5, {11}), enabled});  // Authenticated Users
    SidBytes administrators = MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    if (rights == Rights::FilteredAdministrator)
        token->groups.push_back({administrators, SE_GROUP_USE_FOR_DENY_ONLY});
    if (rights == Rights::ElevatedAdministrator)
        token->groups.push_back({administrators, enabled | SE_GROUP_OWNER});
    return token;
}

// Replacing a token here leaves open handles alone: they hold their own references to the earlier
// one.
struct Machine {
    std::shared_ptr<Token> process = MakeToken(Rights::StandardUser);
    std::shared_ptr<Token> thread;  // null: the thread does not impersonate
    std::optional<AccessCheckArguments> lastCheck;
};

Machine& State() {
    static Machine machine;
    return machine;
}

const bool registered = [] {
    OnReset([] {
        State() = Machine{};
        ClosedLog().clear();
    });
    return true;
}();

// Pseudo handles with the values -1 and -2. The open functions compare against them directly, so
// no other process or thread can be named.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

HANDLE NewTokenHandle(std::shared_ptr<Token> token, DWORD access) {
    auto handle = std::make_shared<TokenHandle>();
    handle->token = std::move(token);
    handle->access = access;
    return NewHandle(handle);
}

// The token behind a handle opened with at least the access given; else null with the error.
std::shared_ptr<Token> TokenOf(HANDLE handle, DWORD access) {
    auto opened = ObjectAs<TokenHandle>(handle);
    if (!opened) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Every requested right must be present: a handle opened for TOKEN_QUERY alone cannot be
    // duplicated.
    if ((opened->access & access) != access) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return opened->token;
}

// The count bytes are compared first: equal counts mean equal lengths, so memcmp reads no further
// than the other identifier reaches.
bool SameSid(const SidBytes& sid, const BYTE* other) {
    return other[1] == sid[1] && std::memcmp(sid.data(), other, sid.size()) == 0;
}

// Whether the token holds the identifier: for an allow entry only as user or enabled group,
// for a deny entry also as a group kept for denial.
bool Holds(const Token& token, const BYTE* sid, bool forDeny) {
    if (SameSid(token.user, sid)) return true;
    // For a filtered administrator the administrators group gives false for an allow entry and
    // true for a deny entry.
    for (const auto& group : token.groups) {
        if (!SameSid(group.sid, sid)) continue;
        if (group.attributes & SE_GROUP_ENABLED) return true;
        if (forDeny && (group.attributes & SE_GROUP_USE_FOR_DENY_ONLY)) return true;
    }
    return false;
}

}  // namespace

void SetProcessRights(Rights rights) { State().process = MakeToken(rights); }

// Installs the token directly, without the handle and access checks of SetThreadToken. Empty
// rights end the impersonation, and the level is then ignored.
void SetThreadImpersonation(std::optional<Rights> rights, SECURITY_IMPERSONATION_LEVEL level) {
    if (!rights) {
        State().thread = nullptr;
        return;
    }
    auto token = MakeToken(*rights);
    token->impersonation = true;
    token->level = level;
    State().thread = token;
}

bool ThreadImpersonates() { return State().thread != nullptr; }

std::vector<std::string> ClosedTokens() { return ClosedLog(); }

std::optional<AccessCheckArguments> LastAccessCheck() { return State().lastCheck; }

namespace {

std::vector<BYTE> SidCopy(PSID sid) {
    if (!sid || !IsValidSid(sid)) return {};
    const auto* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + 8 + 4 * bytes[1]);
}

// Copies the bytes rather than the pointers, so the record can still be read after the caller
// frees its descriptor. Null arguments leave their fields at the defaults, and each call replaces
// the previous record.
void Record(const SECURITY_DESCRIPTOR* sd, DWORD desired, const GENERIC_MAPPING* mapping,
            const DWORD* privilegesLength) {
    AccessCheckArguments arguments;
    if (sd) {
        arguments.control = sd->Control;
        arguments.owner = SidCopy(sd->Owner);
        arguments.group = SidCopy(sd->Group);
        arguments.daclPresent = (sd->Control & SE_DACL_PRESENT) != 0;
        if (sd->Dacl) {
            const auto* bytes = reinterpret_cast<const BYTE*>(sd->Dacl);
            arguments.dacl.assign(bytes, bytes + sd->Dacl->AclSize);
        }
    }
    arguments.desiredAccess = desired;
    if (mapping) arguments.mapping = *mapping;
    if (privilegesLength) arguments.privilegesLength = *privilegesLength;
    State().lastCheck = arguments;
}

}  // namespace

}  // namespace sim::tokens

using namespace sim::tokens;

HANDLE WINAPI GetCurrentProcess() {
    sim::Enter("GetCurrentProcess");
    return kCurrentProcess;
}

HANDLE WINAPI GetCurrentThread() {
    sim::Enter("GetCurrentThread");
    return kCurrentThread;
}

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
    // Cleared before the first possible failure, so the caller is left with null, not an old
    // value.
    if (token) *token = nullptr;
    if (sim::Enter("OpenProcessToken")) return FALSE;
    if (!token || process != kCurrentProcess) {
        SetLastError(token ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *token = NewTokenHandle(State().process, access);
    return TRUE;
}

BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD access, BOOL, PHANDLE token) {
    if (token) *token = nullptr;
    if (sim::Enter("OpenThreadToken")) return FALSE;
    if (!token || thread != kCurrentThread) {
        SetLastError(token ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto impersonated = State().thread;
    if (!impersonated) {
        // IsUserAdmin relies on this code to fall back to the process token; it takes any other
        // error as a refusal.
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    if (impersonated->level == SecurityAnonymous) {
        SetLastError(ERROR_CANT_OPEN_ANONYMOUS);
        return FALSE;
    }
    *token = NewTokenHandle(impersonated, access);
    return TRUE;
}

// The copy is an impersonation token opened for TOKEN_IMPERSONATE and TOKEN_QUERY.
BOOL WINAPI DuplicateToken(HANDLE token, SECURITY_IMPERSONATION_LEVEL level, PHANDLE duplicate) {
    if (duplicate) *duplicate = nullptr;
    if (sim::Enter("DuplicateToken")) return FALSE;
    if (!duplicate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto original = TokenOf(token, TOKEN_DUPLICATE);
    if (!original) return FALSE;
    // Compares by the enumeration's order. A primary token may be copied at any level, but an
    // impersonation token at SecurityIdentification cannot yield one at SecurityImpersonation.
    if (level < SecurityAnonymous || level > SecurityDelegation ||
        (original->impersonation && level > original->level)) {
        SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
        return FALSE;
    }
    // A separate copy, because setting the level on the original would change it for its other
    // handles.
    auto copy = std::make_shared<Token>(*original);
    copy->impersonation = true;
    copy->level = level;
    *duplicate = NewTokenHandle(copy, TOKEN_IMPERSONATE | TOKEN_QUERY);
    return TRUE;
}

BOOL WINAPI SetThreadToken(PHANDLE thread, HANDLE token) {
    if (sim::Enter("SetThreadToken")) return FALSE;
    if (thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!token) {
        State().thread = nullptr;
        return TRUE;
    }
    auto impersonation = TokenOf(token, TOKEN_IMPERSONATE);
    if (!impersonation) return FALSE;
    // The process token is primary, so it must go through DuplicateToken before a thread can take
    // it.
    if (!impersonation->impersonation) {
        SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
        return FALSE;
    }
    // The thread shares the token, so closing the handle does not end the impersonation.
    State().thread = impersonation;
    return TRUE;
}

BOOL WINAPI RevertToSelf() {
    if (sim::Enter("RevertToSelf")) return FALSE;
    State().thread = nullptr;
    return TRUE;
}

// The new token is of the same type as the original, and its handle has the same access.
BOOL WINAPI CreateRestrictedToken(HANDLE token, DWORD, DWORD disableCount,
                                  PSID_AND_ATTRIBUTES disable, DWORD deleteCount,
                                  PLUID_AND_ATTRIBUTES, DWORD restrictCount, PSID_AND_ATTRIBUTES,
                                  PHANDLE restricted) {
    if (restricted) *restricted = nullptr;
    if (sim::Enter("CreateRestrictedToken")) return FALSE;
    // Only disabling groups is simulated; requests to delete privileges or add restricting
    // identifiers are refused.
    if (!restricted || deleteCount != 0 || restrictCount != 0 || (disableCount && !disable)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto original = TokenOf(token, TOKEN_DUPLICATE);
    if (!original) return FALSE;
    // The work is done on a copy: an invalid identifier halfway through drops it and leaves the
    // original unchanged.
    auto copy = std::make_shared<Token>(*original);
    for (DWORD i = 0; i < disableCount; ++i) {
        if (!IsValidSid(disable[i].Sid)) {
            SetLastError(ERROR_INVALID_SID);
            return FALSE;
        }
        // The assignment drops SE_GROUP_ENABLED and the other attributes, so Holds then matches
        // the group for deny entries only.
        for (auto& group : copy->groups)
            if (SameSid(group.sid, static_cast<const BYTE*>(disable[i].Sid)))
                group.attributes = SE_GROUP_USE_FOR_DENY_ONLY;
    }
    *restricted = NewTokenHandle(copy, sim::ObjectAs<TokenHandle>(token)->access);
    return TRUE;
}

// The discretionary check of an absolute descriptor, entries in order: an allow entry grants
// what no earlier entry denied, a deny entry denies what no earlier entry granted. No list
// grants everything; the owner is granted READ_CONTROL and WRITE_DAC.
BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE clientToken, DWORD desiredAccess,
                        PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges,
                        LPDWORD privilegesLength, LPDWORD grantedAccess, LPBOOL accessStatus) {
    // Recorded before Enter and the argument checks, so a call that fails still shows what it was
    // given.
    Record(static_cast<const SECURITY_DESCRIPTOR*>(descriptor), desiredAccess, mapping,
           privilegesLength);
    if (sim::Enter("AccessCheck")) return FALSE;
    if (!mapping || !privilegesLength || !grantedAccess || !accessStatus) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto token = TokenOf(clientToken, TOKEN_QUERY);
    if (!token) return FALSE;
    if (!token->impersonation) {
        SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
        return FALSE;
    }
    if (token->level < SecurityIdentification) {
        SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
        return FALSE;
    }
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    // The owner, group and list are read below as pointers, which a self-relative descriptor does
    // not hold.
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION || (sd->Control & SE_SELF_RELATIVE) ||
        !sd->Owner || !sd->Group || !IsValidSid(sd->Owner) || !IsValidSid(sd->Group)) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    // The caller must map generic rights itself beforehand; the mapping is only recorded here,
    // never applied.
    if (desiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL)) {
        SetLastError(ERROR_GENERIC_NOT_MAPPED);
        return FALSE;
    }
    // The record without its one privilege slot: 20 - 12 = 8 bytes. A shorter length is answered
    // with this one.
    const DWORD header = sizeof(PRIVILEGE_SET) - sizeof(LUID_AND_ATTRIBUTES);
    if (*privilegesLength < header || !privileges) {
        *privilegesLength = header;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    privileges->PrivilegeCount = 0;
    privileges->Control = 0;

    DWORD granted = 0, denied = 0;
    // Granted before the list is walked, so a later deny entry cannot take these rights back.
    if (Holds(*token, static_cast<const BYTE*>(sd->Owner), false))
        granted |= READ_CONTROL | WRITE_DAC;
    const ACL* acl = sd->Dacl;
    if (!(sd->Control & SE_DACL_PRESENT) || !acl) {
        granted = desiredAccess;
    } else {
        if (acl->AclRevision != ACL_REVISION && acl->AclRevision != ACL_REVISION_DS) {
            SetLastError(ERROR_INVALID_ACL);
            return FALSE;
        }
        const auto* at = reinterpret_cast<const BYTE*>(acl) + sizeof(ACL);
        const auto* end = reinterpret_cast<const BYTE*>(acl) + acl->AclSize;
        for (WORD i = 0; i < acl->AceCount; ++i) {
            const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(at);
            // The header must fit before its size is read. The minimum size also keeps the walk
            // moving, since a size of zero would stay on the same entry.
            if (at + sizeof(ACE_HEADER) > end || ace->Header.AceSize < sizeof(ACCESS_ALLOWED_ACE) ||
                at + ace->Header.AceSize > end) {
                SetLastError(ERROR_INVALID_ACL);
                return FALSE;
            }
            const auto* sid = reinterpret_cast<const BYTE*>(&ace->SidStart);
            bool inheritOnly = ace->Header.AceFlags & INHERIT_ONLY_ACE;
            // Allow 1 then deny 3 gives granted 1 and denied 2, so a request for 1 passes. In the
            // reverse order denied is 3 first and nothing is granted.
            if (!inheritOnly && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                Holds(*token, sid, false))
                granted |= ace->Mask & ~denied;
            if (!inheritOnly && ace->Header.AceType == ACCESS_DENIED_ACE_TYPE &&
                Holds(*token, sid, true))
                denied |= ace->Mask & ~granted;
            at += ace->Header.AceSize;
        }
    }
    // The return value says that the check ran, accessStatus what it found: a standard user in
    // IsUserAdmin gets TRUE with a status of FALSE. Asking for no access at all counts as denied,
    // even without a list.
    bool allowed = (desiredAccess & ~granted) == 0 && desiredAccess != 0;
    *grantedAccess = allowed ? desiredAccess : 0;
    *accessStatus = allowed ? TRUE : FALSE;
    if (!allowed) SetLastError(ERROR_ACCESS_DENIED);
    return TRUE;
}
