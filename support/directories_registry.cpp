#include "InstallSupport/directories_registry.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

// Every right on the directory except taking ownership and waiting on it: the generic read,
// write and execute rights, deletion, reading and changing the permissions, and all the
// object-specific rights.
constexpr DWORD kObjectSpecificRights = 0x1FFF;
constexpr DWORD kEveryoneRights = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE |
                                  READ_CONTROL | WRITE_DAC | kObjectSpecificRights;

// The registry text is read into this many bytes.
constexpr DWORD kRegistryTextBytes = 260;

}  // namespace

int CreateDirectoryForEveryone(const WCHAR* path) {
    OwnedLocal<void> descriptor;
    OwnedLocal<ACL> list;
    OwnedSid everyone;

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                  everyone.put()))
        return 0;

    EXPLICIT_ACCESS_W entry{};
    entry.grfAccessPermissions = kEveryoneRights;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = CONTAINER_INHERIT_ACE;
    entry.Trustee.pMultipleTrustee = nullptr;
    entry.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone.get());
    if (SetEntriesInAclW(1, &entry, nullptr, list.put()) != ERROR_SUCCESS) return 0;

    descriptor.reset(LocalAlloc(LMEM_ZEROINIT, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (!descriptor.get() ||
        !InitializeSecurityDescriptor(descriptor.get(), SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(descriptor.get(), TRUE, list.get(), FALSE))
        return 0;

    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor.get();
    attributes.bInheritHandle = FALSE;
    CreateDirectoryW(path, &attributes);
    return 0;
}

void ReadRegistryText(HKEY rootKey, const WCHAR* subkeyPath, WCHAR* destination,
                      const WCHAR* valueName) {
    // For an empty path RegOpenKeyW gives rootKey itself back, which stays the caller's.
    OwnedKey key(nullptr, KeyTraits(rootKey));
    if (RegOpenKeyW(rootKey, subkeyPath, key.put()) != ERROR_SUCCESS) return;

    WCHAR text[kRegistryTextBytes / sizeof(WCHAR)];
    DWORD type = REG_SZ;
    DWORD size = sizeof text;
    std::size_t length = 0;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(text),
                         &size) == ERROR_SUCCESS) {
        // The type is not checked: whatever the value holds is read as wide text up to its
        // first zero character or the end of its data. A multi-string gives its first string,
        // an expandable one its text unexpanded, a number or binary data its bytes taken
        // two by two, an odd last byte dropped.
        std::size_t units = (size < sizeof text ? size : sizeof text) / sizeof(WCHAR);
        while (length < units && text[length] != 0) ++length;
    }
    WideTraits::copy(destination, text, length);
    destination[length] = 0;
}
