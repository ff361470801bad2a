// The simulation's own rules for what a new file or directory inherits from its parent's
// access list, which the library's tests rely on; Wine keeps no such lists. (An invalid
// descriptor is refused in both rings: common/platform_fidelity_test.cpp.)
#include "simulated/machine.h"
#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

namespace {

class AccessInheritance : public PlatformTest {};

// The flags of the entries that the object's kept list holds; none when it keeps no list.
std::vector<int> FlagsOf(const std::u16string& path) {
    std::vector<int> flags;
    // Holds the bytes that the list pointer below looks into, so it must outlive the loop.
    auto list = sim::fs::AccessList(path);
    if (!list) return flags;
    auto* acl = reinterpret_cast<PACL>(list->data());
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        EXPECT_TRUE(GetAce(acl, i, &ace));
        flags.push_back(static_cast<ACE_HEADER*>(ace)->AceFlags);
    }
    return flags;
}

// Gives a parent directory one entry with the case's flags, creates a subdirectory and a file
// below it without security of their own, and compares the flags that each one took over.
TEST_F(AccessInheritance, DirectoriesAndFilesInheritByTheirOwnRules) {
    constexpr int CI = CONTAINER_INHERIT_ACE, OI = OBJECT_INHERIT_ACE,
                  NP = NO_PROPAGATE_INHERIT_ACE, IO = INHERIT_ONLY_ACE, I = INHERITED_ACE;
    // With OI alone (1) the subdirectory keeps the entry just to hand it on, so it gets 1 + 8 + 16
    // = 25, while the file gets a plain inherited entry, 16. NP strips the inheritance flags from
    // the copy, so CI | NP leaves the subdirectory 16 and nothing to pass further down.
    struct Case {
        int parent;
        std::vector<int> directory;
        std::vector<int> file;
    } cases[] = {
        {CI, {CI | I}, {}}, {OI, {OI | IO | I}, {I}}, {CI | OI, {CI | OI | I}, {I}},
        {CI | NP, {I}, {}}, {OI | NP, {}, {I}},       {0, {}, {}},
    };
    for (const auto& c : cases) {
        RunCase("inherited flags " + std::to_string(c.parent), [&] {
            SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
            OwnedSid everyone;
            ASSERT_TRUE(
                AllocateAndInitializeSid(&world, 1, 0, 0, 0, 0, 0, 0, 0, 0, everyone.put()));
            // The trustee field carries the SID pointer itself, cast to a string pointer as
            // TRUSTEE_IS_SID requires, so the SID must live until the list is built.
            EXPLICIT_ACCESS_W entry{GENERIC_READ,
                                    GRANT_ACCESS,
                                    static_cast<DWORD>(c.parent),
                                    {nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_SID,
                                     TRUSTEE_IS_WELL_KNOWN_GROUP,
                                     static_cast<LPWSTR>(everyone.get())}};
            OwnedLocal<ACL> list;
            ASSERT_EQ(SetEntriesInAclW(1, &entry, nullptr, list.put()), 0u);
            SECURITY_DESCRIPTOR descriptor;
            ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
            // The descriptor stores a pointer to the list and no copy. The list must therefore
            // stay allocated until the parent has been created.
            ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, list.get(), FALSE));
            SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
            ASSERT_TRUE(CreateDirectoryW(u"C:\\parent", &attributes));
            EXPECT_EQ(FlagsOf(u"C:\\parent"), std::vector<int>{c.parent});

            // Null attributes leave inheritance as the one source of entries for the child, and
            // likewise for the file.
            ASSERT_TRUE(CreateDirectoryW(u"C:\\parent\\child", nullptr));
            OwnedHandle file(CreateFileW(u"C:\\parent\\file", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file);
            // An empty expectation is met both by an object without a list and by a list without
            // entries, since FlagsOf returns no flags for either.
            EXPECT_EQ(FlagsOf(u"C:\\parent\\child"), c.directory);
            EXPECT_EQ(FlagsOf(u"C:\\parent\\file"), c.file);
        });
    }
}

}  // namespace
