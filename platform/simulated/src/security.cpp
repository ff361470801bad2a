// SIDs, access lists, security descriptors and LocalAlloc.
#include <cstdlib>
#include <cstring>
#include <map>

#include "simulated/machine.h"
#include "simulated/security.h"

namespace {

// Carries out the SID, access list and security descriptor calls on memory in the Windows layouts,
// together with LocalAlloc. Each LocalAlloc block is recorded here with its size, which lets
// LocalFree abort on a pointer it does not know and RequireRoom abort on a write past a block's
// end. A list is built by InitializeAcl and then AddAccessAllowedAce per entry, and is attached to
// a descriptor that InitializeSecurityDescriptor has prepared. The descriptor holds pointers to
// its list, owner and group, not copies, so these must outlive it.
std::map<const void*, SIZE_T>& LocalBlocks() {
    static std::map<const void*, SIZE_T> blocks;
    return blocks;
}

// A reset frees the blocks still held, so a pointer kept across it dangles, and passing it to
// LocalFree aborts.
const bool registered = [] {
    sim::OnReset([] {
        for (auto& [block, size] : LocalBlocks()) std::free(const_cast<void*>(block));
        LocalBlocks().clear();
    });
    return true;
}();

// A write of `bytes` at `block` must stay inside a LocalAlloc block when it is one: a
// descriptor or list placed in too small a block is a fault of the caller.
void RequireRoom(const void* block, SIZE_T bytes) {
    for (const auto& [start, size] : LocalBlocks()) {
        auto* begin = static_cast<const char*>(start);
        auto* at = static_cast<const char*>(block);
        // For a 20-byte block, 16 bytes at offset 4 just fit, while 16 at offset 8 would end at 24
        // and abort. Memory outside the recorded blocks, such as a descriptor on the stack, passes
        // without a check.
        if (at >= begin && at < begin + size && at + bytes > begin + size) std::abort();
    }
}

SID* AsSid(PSID sid) { return static_cast<SID*>(sid); }

}  // namespace

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    if (sim::Enter("LocalAlloc")) return nullptr;
    // A request for 0 bytes still gets a real pointer that can be freed.
    void* block = std::malloc(bytes ? bytes : 1);
    // Without LMEM_ZEROINIT the block is filled with a nonzero pattern, so code that counts on
    // zeroed memory does not get it by luck.
    std::memset(block, (flags & LMEM_ZEROINIT) ? 0 : 0xA5, bytes);
    // The size asked for is recorded, so LocalSize and RequireRoom work to the exact byte.
    LocalBlocks()[block] = bytes;
    sim::Account("local", +1);
    return block;
}

// Null is accepted and does nothing. The answer of Enter is ignored, so the block is released in
// any case; null is the sign of success.
HLOCAL WINAPI LocalFree(HLOCAL block) {
    sim::Enter("LocalFree");
    if (!block) return nullptr;
    auto found = LocalBlocks().find(block);
    if (found == LocalBlocks().end()) std::abort();  // not ours, or freed twice
    LocalBlocks().erase(found);
    std::free(block);
    sim::Account("local", -1);
    return nullptr;
}

// Gives 0 for a pointer that is no block, and also for a block of 0 bytes.
SIZE_T WINAPI LocalSize(HLOCAL block) {
    auto found = LocalBlocks().find(block);
    return found == LocalBlocks().end() ? 0 : found->second;
}

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0,
                                     DWORD s1, DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6,
                                     DWORD s7, PSID* sid) {
    if (sid) *sid = nullptr;
    if (sim::Enter("AllocateAndInitializeSid")) return FALSE;
    // The call has only eight sub-authority parameters, hence the limit.
    if (!authority || !sid || count > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD sub[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
    // A SID is 8 fixed bytes plus 4 per sub-authority, so a count of 2 takes 16. A count of 0
    // still gets 12, the size of the SID structure with its one array element.
    auto* made = static_cast<SID*>(std::calloc(1, 8 + 4 * (count ? count : 1)));
    made->Revision = 1;
    made->SubAuthorityCount = count;
    made->IdentifierAuthority = *authority;
    // Only the first count arguments are taken; the rest are ignored.
    std::memcpy(made->SubAuthority, sub, 4u * count);
    sim::Account("sid", +1);
    *sid = made;
    return TRUE;
}

// These SIDs are not recorded as LocalAlloc blocks, so they must come back here: LocalFree would
// abort on them.
PVOID WINAPI FreeSid(PSID sid) {
    sim::Enter("FreeSid");
    if (sid) {
        std::free(sid);
        sim::Account("sid", -1);
    }
    return nullptr;
}

// Other calls here use this as their check. It does not go through Enter, so it adds no entry of
// its own.
BOOL WINAPI IsValidSid(PSID sid) {
    return sid && AsSid(sid)->Revision == 1 &&
           AsSid(sid)->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

// Gives 0 for an invalid SID, and 16 for one with two sub-authorities.
DWORD WINAPI GetLengthSid(PSID sid) {
    sim::Enter("GetLengthSid");
    return IsValidSid(sid) ? 8u + 4u * AsSid(sid)->SubAuthorityCount : 0u;
}

BOOL WINAPI EqualSid(PSID a, PSID b) {
    if (!IsValidSid(a) || !IsValidSid(b)) return FALSE;
    DWORD length = 8u + 4u * AsSid(a)->SubAuthorityCount;
    // The lengths are compared first, so the byte comparison cannot run past the shorter SID.
    return length == 8u + 4u * AsSid(b)->SubAuthorityCount && std::memcmp(a, b, length) == 0;
}

BOOL WINAPI InitializeAcl(PACL acl, DWORD size, DWORD revision) {
    if (sim::Enter("InitializeAcl")) return FALSE;
    // The upper limit comes from AclSize, a 16-bit field. A wrong revision decides the error even
    // if the size is wrong too.
    if (!acl || size < sizeof(ACL) || size > 0xFFFF ||
        (revision != ACL_REVISION && revision != ACL_REVISION_DS)) {
        SetLastError(revision != ACL_REVISION && revision != ACL_REVISION_DS
                         ? ERROR_INVALID_PARAMETER
                         : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Checks the whole stated size and not just the header, because later entries are placed
    // anywhere up to it.
    RequireRoom(acl, size);
    // Clearing the header sets the entry count to 0, which makes the list empty whatever bytes
    // follow.
    std::memset(acl, 0, sizeof(ACL));
    acl->AclRevision = static_cast<BYTE>(revision);
    acl->AclSize = static_cast<WORD>(size);
    return TRUE;
}

namespace {

// The bytes the list's entries take, walking them from the header.
DWORD UsedBytes(const ACL* acl) {
    DWORD used = sizeof(ACL);
    const auto* at = reinterpret_cast<const BYTE*>(acl) + sizeof(ACL);
    // Entries vary in length, so the end is found by adding up each AceSize. An empty list gives
    // just the header's 8 bytes.
    for (WORD i = 0; i < acl->AceCount; ++i) {
        const auto* header = reinterpret_cast<const ACE_HEADER*>(at);
        used += header->AceSize;
        at += header->AceSize;
    }
    return used;
}

}  // namespace

BOOL WINAPI AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
    if (sim::Enter("AddAccessAllowedAce")) return FALSE;
    if (!acl || !IsValidSid(sid)) {
        SetLastError(acl ? ERROR_INVALID_SID : ERROR_INVALID_ACL);
        return FALSE;
    }
    if (revision != ACL_REVISION && revision != ACL_REVISION_DS) {
        SetLastError(ERROR_UNKNOWN_REVISION);
        return FALSE;
    }
    DWORD sidLength = 8u + 4u * AsSid(sid)->SubAuthorityCount;
    // The structure already contains the first 4 bytes of the SID, so they are taken off again.
    // With a 16-byte SID the entry is 12 - 4 + 16 = 24 bytes; a list needs 32 for one such entry
    // and 56 for two.
    DWORD aceSize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sidLength;
    DWORD used = UsedBytes(acl);
    // An entry that ends exactly at AclSize still fits. On failure the list is unchanged.
    if (used + aceSize > acl->AclSize) {
        SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
        return FALSE;
    }
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(reinterpret_cast<BYTE*>(acl) + used);
    ace->Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    ace->Header.AceFlags = 0;
    ace->Header.AceSize = static_cast<WORD>(aceSize);
    ace->Mask = mask;
    // The SID is copied into the list, so the caller may free its own afterwards.
    std::memcpy(&ace->SidStart, sid, sidLength);
    // The count is what makes the new entry part of the list for UsedBytes and GetAce.
    ++acl->AceCount;
    return TRUE;
}

// Returns a pointer into the list, not a copy: it lives as long as the list, and changes through
// it change the list.
BOOL WINAPI GetAce(PACL acl, DWORD index, LPVOID* ace) {
    if (!acl || index >= acl->AceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* at = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
    for (DWORD i = 0; i < index; ++i) at += reinterpret_cast<ACE_HEADER*>(at)->AceSize;
    *ace = at;
    return TRUE;
}

BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
    if (sim::Enter("InitializeSecurityDescriptor")) return FALSE;
    if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(descriptor ? ERROR_UNKNOWN_REVISION : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RequireRoom(descriptor, sizeof(SECURITY_DESCRIPTOR));
    std::memset(descriptor, 0, sizeof(SECURITY_DESCRIPTOR));
    // The setters and IsValidSecurityDescriptor test this field, so they reject a descriptor that
    // did not pass through here. The zeroed rest means no owner, group or list.
    static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Revision = SECURITY_DESCRIPTOR_REVISION;
    return TRUE;
}

BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl,
                                      BOOL defaulted) {
    if (sim::Enter("SetSecurityDescriptorDacl")) return FALSE;
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    // Both flags are cleared first, so a defaulted mark from an earlier call does not linger.
    sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    if (present) {
        // A null list with this flag set is different from no list: in Windows it grants everyone
        // access.
        sd->Control |= SE_DACL_PRESENT;
        sd->Dacl = acl;
        if (defaulted) sd->Control |= SE_DACL_DEFAULTED;
    } else {
        sd->Dacl = nullptr;
    }
    return TRUE;
}

namespace {

// Shared by the owner and group setters. The SID is stored without being examined, and null
// removes it; IsValidSecurityDescriptor does the examining.
BOOL SetDescriptorSid(const char* api, PSECURITY_DESCRIPTOR descriptor, PSID sid, BOOL defaulted,
                      bool owner) {
    if (sim::Enter(api)) return FALSE;
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    WORD flag = owner ? SE_OWNER_DEFAULTED : SE_GROUP_DEFAULTED;
    (owner ? sd->Owner : sd->Group) = sid;
    sd->Control = static_cast<WORD>(defaulted ? (sd->Control | flag) : (sd->Control & ~flag));
    return TRUE;
}

}  // namespace

BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner,
                                       BOOL defaulted) {
    return SetDescriptorSid("SetSecurityDescriptorOwner", descriptor, owner, defaulted, true);
}

BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group,
                                       BOOL defaulted) {
    return SetDescriptorSid("SetSecurityDescriptorGroup", descriptor, group, defaulted, false);
}

// A missing owner or group is valid; one that is set must be a valid SID.
BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor) {
    if (sim::Enter("IsValidSecurityDescriptor")) return FALSE;
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION) return FALSE;
    if (sd->Owner && !IsValidSid(sd->Owner)) return FALSE;
    if (sd->Group && !IsValidSid(sd->Group)) return FALSE;
    return TRUE;
}
