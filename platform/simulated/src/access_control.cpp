// Access lists built from explicit entries, and the lists that files and directories keep.
#include <cstdlib>
#include <cstring>

#include "directory_security.h"
#include "simulated/access_control.h"
#include "simulated/machine.h"

namespace sim::security {
namespace {

// What the calls were given, kept for tests: the entries add up over all SetEntriesInAclW calls
// until a reset, while the directory attributes are those of the latest call that passed some.
struct Seen {
    std::vector<EntrySeen> entries;
    std::optional<AttributesSeen> directoryAttributes;
};

// A local static is built on first use, so it is ready even when code in another source file asks
// for it during static initialisation.
Seen& State() {
    static Seen seen;
    return seen;
}

// The lambda runs once at start-up for its side effect, hooking the clearing of State into the
// reset; the bool only gives it a place to run.
const bool registered = [] {
    OnReset([] { State() = Seen{}; });
    return true;
}();

}  // namespace

// Refers to the live vector: a later SetEntriesInAclW or a reset can invalidate its elements, so
// copy what must outlast them.
const std::vector<EntrySeen>& EntriesSeen() { return State().entries; }
std::optional<AttributesSeen> LastDirectoryAttributes() { return State().directoryAttributes; }

}  // namespace sim::security

namespace {

constexpr DWORD kInheritanceFlags =
    OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE | INHERIT_ONLY_ACE;

// Revision, count and authority make the 8 bytes; two sub-authorities give 8 + 4 * 2 = 16. The
// count is read unchecked, so the SID must have passed IsValidSid.
DWORD SidLength(PSID sid) { return 8u + 4u * static_cast<const SID*>(sid)->SubAuthorityCount; }

// An entry of a list: its header, mask and SID, in the layout of ACCESS_ALLOWED_ACE (which
// ACCESS_DENIED_ACE shares).
std::vector<BYTE> MakeAce(BYTE type, BYTE flags, ACCESS_MASK mask, PSID sid) {
    DWORD sidLength = SidLength(sid);
    // Sized from the parts, because sizeof(ACCESS_ALLOWED_ACE) already includes the first 4 bytes
    // of the SID. A 16-byte SID gives 4 + 4 + 16 = 24.
    std::vector<BYTE> ace(sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + sidLength);
    ACE_HEADER header{type, flags, static_cast<WORD>(ace.size())};
    std::memcpy(ace.data(), &header, sizeof header);
    std::memcpy(ace.data() + sizeof header, &mask, sizeof mask);
    std::memcpy(ace.data() + sizeof header + sizeof mask, sid, sidLength);
    return ace;
}

// Copies each entry out, stepping by its own AceSize with no bounds check. The list must be one
// that ListIsSound accepted or that ListOf built.
std::vector<std::vector<BYTE>> AcesOf(const ACL* list) {
    std::vector<std::vector<BYTE>> aces;
    const auto* at = reinterpret_cast<const BYTE*>(list) + sizeof(ACL);
    for (WORD i = 0; i < list->AceCount; ++i) {
        WORD size = reinterpret_cast<const ACE_HEADER*>(at)->AceSize;
        aces.emplace_back(at, at + size);
        at += size;
    }
    return aces;
}

// Packs the entries behind a fresh header in the order given, with no spare room: two entries of
// 24 bytes make a list of 8 + 48 = 56.
std::vector<BYTE> ListOf(const std::vector<std::vector<BYTE>>& aces, BYTE revision) {
    std::size_t size = sizeof(ACL);
    for (const auto& ace : aces) size += ace.size();
    std::vector<BYTE> list(size);
    ACL header{revision, 0, static_cast<WORD>(size), static_cast<WORD>(aces.size()), 0};
    std::memcpy(list.data(), &header, sizeof header);
    std::size_t at = sizeof header;
    for (const auto& ace : aces) {
        std::memcpy(list.data() + at, ace.data(), ace.size());
        at += ace.size();
    }
    return list;
}

}  // namespace

DWORD WINAPI SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldList,
                              PACL* newList) {
    // When Enter reports a failure, the last error becomes the return value, since this function
    // hands its error back directly instead of returning FALSE.
    if (sim::Enter("SetEntriesInAclW")) return GetLastError();
    if (!newList || (count && !entries)) return ERROR_INVALID_PARAMETER;
    *newList = nullptr;
    if (oldList) std::abort();  // merging into an old list is not simulated
    std::vector<std::vector<BYTE>> denied, allowed;
    for (ULONG i = 0; i < count; ++i) {
        const EXPLICIT_ACCESS_W& entry = entries[i];
        const TRUSTEE_W& trustee = entry.Trustee;
        auto sid = reinterpret_cast<PSID>(trustee.ptstrName);
        sim::security::EntrySeen seen{entry, {}};
        // The entry holds only a pointer to the SID, so its bytes are copied while the caller's
        // memory is still there. An unusable SID is left empty in the record.
        if (trustee.TrusteeForm == TRUSTEE_IS_SID && IsValidSid(sid)) {
            auto* bytes = static_cast<const BYTE*>(sid);
            seen.trusteeSid.assign(bytes, bytes + SidLength(sid));
        }
        // Recorded before the checks below, so tests also see the entry that made the call fail,
        // but none after it.
        sim::security::State().entries.push_back(seen);

        if (trustee.pMultipleTrustee || trustee.MultipleTrusteeOperation != NO_MULTIPLE_TRUSTEE)
            return ERROR_INVALID_PARAMETER;
        if (trustee.TrusteeForm == TRUSTEE_IS_NAME || trustee.TrusteeForm > TRUSTEE_BAD_FORM)
            std::abort();  // trustees by name or with object types are not simulated
        if (trustee.TrusteeForm != TRUSTEE_IS_SID) return ERROR_INVALID_PARAMETER;
        if (!IsValidSid(sid)) return ERROR_INVALID_SID;
        // Only the four inheritance bits get through, so the cast to BYTE below loses nothing.
        // INHERITED_ACE is refused: it marks entries that came from a parent.
        if (entry.grfInheritance & ~kInheritanceFlags) return ERROR_INVALID_PARAMETER;
        auto flags = static_cast<BYTE>(entry.grfInheritance);
        switch (entry.grfAccessMode) {
            case GRANT_ACCESS:
            // There is no old list whose entries could be replaced, so setting and granting come
            // to the same new entry.
            case SET_ACCESS:
                allowed.push_back(
                    MakeAce(ACCESS_ALLOWED_ACE_TYPE, flags, entry.grfAccessPermissions, sid));
                break;
            case DENY_ACCESS:
                denied.push_back(
                    MakeAce(ACCESS_DENIED_ACE_TYPE, flags, entry.grfAccessPermissions, sid));
                break;
            case NOT_USED_ACCESS:
            case REVOKE_ACCESS:
                break;  // nothing to take away from a list that did not exist
            default:
                std::abort();  // audit entries belong in a system list, which is not simulated
        }
    }
    // Canonical order: entries that deny before those that allow.
    denied.insert(denied.end(), allowed.begin(), allowed.end());
    // With no entries this is still a list, a bare 8-byte header. An empty list grants nobody
    // access, unlike a null one.
    std::vector<BYTE> bytes = ListOf(denied, ACL_REVISION);
    // Allocated only once every entry has passed, so an error return leaves *newList null and
    // nothing to free.
    void* block = LocalAlloc(LMEM_FIXED, bytes.size());
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(block, bytes.data(), bytes.size());
    *newList = static_cast<PACL>(block);
    return ERROR_SUCCESS;
}

DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION what,
                                   PSID* owner, PSID* group, PACL* dacl, PACL* sacl,
                                   PSECURITY_DESCRIPTOR* descriptor) {
    if (sim::Enter("GetNamedSecurityInfoW")) return GetLastError();
    if (type != SE_FILE_OBJECT || what != DACL_SECURITY_INFORMATION || owner || group || sacl)
        std::abort();  // other objects and parts of the descriptor are not simulated
    if (!name || !descriptor) return ERROR_INVALID_PARAMETER;
    *descriptor = nullptr;
    if (dacl) *dacl = nullptr;
    auto path = sim::fs::Parse(name);
    // Checked on its own because AccessList gives nothing both for a missing path and for a file
    // without a list.
    if (!sim::fs::Find(path)) return sim::fs::MissingError(path);
    auto list = sim::fs::AccessList(name);
    // One block holds the descriptor with the list right behind it. *dacl points into that block,
    // so the caller frees only *descriptor, and only when done with the list.
    std::size_t size = sizeof(SECURITY_DESCRIPTOR) + (list ? list->size() : 0);
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    // LMEM_FIXED memory is not cleared; this makes the owner, group and system list null, and Dacl
    // too when there is no list.
    std::memset(block, 0, size);
    auto* kept = reinterpret_cast<SECURITY_DESCRIPTOR*>(block);
    kept->Revision = SECURITY_DESCRIPTOR_REVISION;
    // Set even without a list: present but null is how an object without restrictions is reported.
    kept->Control = SE_DACL_PRESENT;
    if (list) {
        std::memcpy(block + sizeof(SECURITY_DESCRIPTOR), list->data(), list->size());
        kept->Dacl = reinterpret_cast<PACL>(block + sizeof(SECURITY_DESCRIPTOR));
    }
    if (dacl) *dacl = kept->Dacl;
    *descriptor = block;
    return ERROR_SUCCESS;
}

namespace sim::fs {
namespace {

// The type behind Node::security. The casts back to it are unchecked, so nothing else may be
// stored there.
struct KeptList {
    std::vector<BYTE> bytes;
};

// The pointer leads into the node's own buffer and holds only while the node keeps this list. A
// null node, as for one without a parent, gives null.
const ACL* ListOfNode(const std::shared_ptr<Node>& node) {
    if (!node || !node->security) return nullptr;
    return reinterpret_cast<const ACL*>(
        std::static_pointer_cast<KeptList>(node->security)->bytes.data());
}

// The flags that an entry of the parent's list takes into a new child, or -1 when it does
// not pass to it. Container-inherit entries apply to subdirectories and pass on further
// unless marked no-propagate; object-inherit entries apply to files, and pass through a
// subdirectory only as inherit-only entries for its own files.
int InheritedFlags(BYTE flags, bool container) {
    // For a subdirectory, flags 0x3 become 0x13, 0x7 become 0x10 and 0x1 becomes 0x19. The
    // parent's inherit-only mark is not carried over, so 0xB also becomes 0x13 and takes effect in
    // the child.
    bool objects = flags & OBJECT_INHERIT_ACE, containers = flags & CONTAINER_INHERIT_ACE;
    bool noPropagate = flags & NO_PROPAGATE_INHERIT_ACE;
    if (!container) return objects ? INHERITED_ACE : -1;
    if (containers)
        return noPropagate ? INHERITED_ACE
                           : (flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) | INHERITED_ACE;
    if (objects && !noPropagate) return OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE;
    return -1;
}

// Checks only the revision and that the entries fit in AclSize, which is what AcesOf relies on;
// entry types and SIDs are not examined. Unused room at the end is allowed.
bool ListIsSound(const ACL* list) {
    if (list->AclRevision != ACL_REVISION && list->AclRevision != ACL_REVISION_DS) return false;
    std::size_t used = sizeof(ACL);
    const auto* at = reinterpret_cast<const BYTE*>(list) + sizeof(ACL);
    for (WORD i = 0; i < list->AceCount; ++i) {
        // Comes before the header is read, so an earlier entry whose size ran past the end is
        // caught here; the final comparison catches the last one.
        if (used + sizeof(ACE_HEADER) > list->AclSize) return false;
        WORD size = reinterpret_cast<const ACE_HEADER*>(at)->AceSize;
        if (size < sizeof(ACE_HEADER)) return false;
        used += size;
        at += size;
    }
    return used <= list->AclSize;
}

}  // namespace

// Must come before AssignSecurity, which follows the descriptor without checking it. No attributes
// or no descriptor is acceptable; a refusal sets the last error.
bool AcceptsSecurity(const SECURITY_ATTRIBUTES* attributes, bool directory) {
    if (!attributes) return true;
    auto* descriptor = static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
    // Noted before the checks, so tests also see attributes that are then refused. Those for files
    // are not recorded.
    if (directory) {
        sim::security::AttributesSeen seen{attributes->nLength, attributes->bInheritHandle, {}};
        if (descriptor) std::memcpy(&seen.descriptor, descriptor, sizeof seen.descriptor);
        sim::security::State().directoryAttributes = seen;
    }
    if (!descriptor) return true;
    if (descriptor->Control & SE_SELF_RELATIVE) std::abort();  // not simulated
    if (descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(ERROR_UNKNOWN_REVISION);  // as Wine answers; the documentation is silent
        return false;
    }
    if ((descriptor->Control & SE_DACL_PRESENT) && descriptor->Dacl &&
        !ListIsSound(descriptor->Dacl)) {
        SetLastError(ERROR_INVALID_ACL);
        return false;
    }
    return true;
}

// The node's parent and directory flag must be set beforehand, as they decide what is inherited.
// The explicit entries come first and the inherited ones after them, as Windows orders a list.
void AssignSecurity(const std::shared_ptr<Node>& node, const SECURITY_ATTRIBUTES* attributes) {
    std::vector<std::vector<BYTE>> aces;
    bool explicitList = false;
    BYTE revision = ACL_REVISION;
    auto* descriptor =
        attributes ? static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor)
                   : nullptr;
    // A list that is present but null grants everyone everything; it is kept as no list.
    if (descriptor && (descriptor->Control & SE_DACL_PRESENT) && descriptor->Dacl) {
        explicitList = true;
        aces = AcesOf(descriptor->Dacl);
        revision = descriptor->Dacl->AclRevision;
    }
    if (const ACL* parentList = ListOfNode(node->parent.lock())) {
        // Each entry is taken by value, so rewriting its flags leaves the parent's list alone.
        for (auto ace : AcesOf(parentList)) {
            auto* header = reinterpret_cast<ACE_HEADER*>(ace.data());
            int flags = InheritedFlags(header->AceFlags, node->directory);
            if (flags < 0) continue;
            header->AceFlags = static_cast<BYTE>(flags);
            aces.push_back(std::move(ace));
        }
        // The higher revision wins: a parent's 4 over the child's 2 gives 4.
        if (parentList->AclRevision > revision) revision = parentList->AclRevision;
    }
    // An explicit list without entries is kept, since it denies everyone; only when no list was
    // given and nothing was inherited does the node go without.
    if (!explicitList && aces.empty()) {
        node->security = nullptr;
        return;
    }
    node->security = std::make_shared<KeptList>(KeptList{ListOf(aces, revision)});
}

// Returns a copy, which stays usable after the node changes or goes away.
std::optional<std::vector<BYTE>> AccessList(std::u16string_view path) {
    auto node = Find(Parse(path));
    if (!node || !node->security) return std::nullopt;
    return std::static_pointer_cast<KeptList>(node->security)->bytes;
}

}  // namespace sim::fs
