// Directories open to everyone where only the simulation can look: the access entry as it
// was handed over, the descriptor, the list the directory keeps and what it passes on, and
// every failing step. Registry texts under refusals and failing calls.
#include <cstring>

#include "simulated/machine.h"
#include "InstallSupport/directories_registry.h"
#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

namespace {

using testbed::Scratch;

constexpr DWORD kEveryoneRights = 0xE0071FFF;
// S-1-1-0: revision 1, one subauthority, the world authority, subauthority 0.
const std::vector<BYTE> kEveryoneSid = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

class DirectoriesForEveryone : public PlatformTest {};

// One access entry copied out of its list, with the SID as bytes, so that it can be compared after
// the list is gone.
struct Entry {
    BYTE type;
    BYTE flags;
    ACCESS_MASK mask;
    std::vector<BYTE> sid;
};

// The entries of a kept list, read back through the platform's own GetAce.
std::vector<Entry> EntriesOf(std::vector<BYTE> list) {
    std::vector<Entry> entries;
    // The parameter is a copy, so a pointer to non-const, as GetAce wants, can look into it
    // without touching the caller's list.
    auto* acl = reinterpret_cast<PACL>(list.data());
    // The size in the header must cover the stored bytes exactly, with nothing cut off or left
    // over.
    EXPECT_EQ(acl->AclSize, list.size());
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* at = nullptr;
        EXPECT_TRUE(GetAce(acl, i, &at));
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(at);
        // SidStart is just the first four bytes of a SID of variable length. GetLengthSid finds
        // the end: 8 bytes plus 4 for each subauthority, so 12 for S-1-1-0.
        auto* sid = reinterpret_cast<BYTE*>(&ace->SidStart);
        entries.push_back(Entry{ace->Header.AceType, ace->Header.AceFlags, ace->Mask,
                                std::vector<BYTE>(sid, sid + GetLengthSid(sid))});
    }
    return entries;
}

void ExpectEveryoneEntry(const std::vector<Entry>& entries, BYTE flags) {
    // Guards the indexing below. A failed ASSERT leaves this helper alone, and the calling test
    // goes on.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(entries[0].flags, flags);
    EXPECT_EQ(entries[0].mask, kEveryoneRights);
    EXPECT_EQ(entries[0].sid, kEveryoneSid);
}

TEST_F(DirectoriesForEveryone, TheAccessEntryIsEveryoneWithTheRightsAndContainerInheritance) {
    WideString path = Scratch() + u"\\shared";
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    ASSERT_EQ(sim::security::EntriesSeen().size(), 1u);
    const auto& seen = sim::security::EntriesSeen()[0];
    const EXPLICIT_ACCESS_W& entry = seen.entry;
    EXPECT_EQ(entry.grfAccessPermissions, kEveryoneRights);
    // Bits 19 and 20 are the two rights tested here. The digit 7 in 0xE0071FFF sets bits 16 to 18
    // and leaves both clear.
    EXPECT_EQ(entry.grfAccessPermissions & (WRITE_OWNER | SYNCHRONIZE), 0u);
    EXPECT_EQ(entry.grfAccessMode, SET_ACCESS);
    EXPECT_EQ(entry.grfInheritance, static_cast<DWORD>(CONTAINER_INHERIT_ACE));
    EXPECT_EQ(entry.Trustee.pMultipleTrustee, nullptr);
    EXPECT_EQ(entry.Trustee.MultipleTrusteeOperation, NO_MULTIPLE_TRUSTEE);
    EXPECT_EQ(entry.Trustee.TrusteeForm, TRUSTEE_IS_SID);
    EXPECT_EQ(entry.Trustee.TrusteeType, TRUSTEE_IS_WELL_KNOWN_GROUP);
    // Compared through the bytes that the simulation recorded, because the SID behind the entry's
    // own pointer has been freed by the time the call returns.
    EXPECT_EQ(seen.trusteeSid, kEveryoneSid);
}

TEST_F(DirectoriesForEveryone, TheDescriptorHoldsTheListAndNothingElse) {
    WideString path = Scratch() + u"\\shared";
    CreateDirectoryForEveryone(path.c_str());
    auto attributes = sim::security::LastDirectoryAttributes();
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(attributes->length, sizeof(SECURITY_ATTRIBUTES));
    EXPECT_EQ(attributes->inheritHandle, FALSE);
    const SECURITY_DESCRIPTOR& descriptor = attributes->descriptor;
    EXPECT_EQ(descriptor.Revision, SECURITY_DESCRIPTOR_REVISION);
    EXPECT_EQ(descriptor.Control, SE_DACL_PRESENT) << "absolute, list present, not defaulted";
    EXPECT_EQ(descriptor.Owner, nullptr);
    EXPECT_EQ(descriptor.Group, nullptr);
    EXPECT_EQ(descriptor.Sacl, nullptr);
    // Tested against null and not followed, as the list has been freed by now. A null list marked
    // as present would mean unrestricted access, not an empty list.
    EXPECT_NE(descriptor.Dacl, nullptr);
}

TEST_F(DirectoriesForEveryone, TheDirectoryKeepsOneEntryAndPassesItToSubdirectoriesOnly) {
    WideString shared = Scratch() + u"\\shared";
    CreateDirectoryForEveryone(shared.c_str());
    ASSERT_TRUE(testbed::IsDirectory(shared));
    auto list = sim::fs::AccessList(shared);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(reinterpret_cast<const ACL*>(list->data())->AclRevision, ACL_REVISION);
    ExpectEveryoneEntry(EntriesOf(*list), CONTAINER_INHERIT_ACE);

    // Made by the platform with no security of their own, below the shared directory.
    WideString sub = shared + u"\\sub", deeper = sub + u"\\deeper";
    // The order matters: deeper can inherit the entry only if sub received it first with its
    // container flag intact, which shows that the entry travels more than one level.
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deeper.c_str(), nullptr));
    for (const auto& file : {shared + u"\\file.txt", sub + u"\\file.txt"}) {
        OwnedHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(handle);
        // Container inheritance skips files, and the expectation is that no list is kept at all,
        // not that an empty one is.
        EXPECT_FALSE(sim::fs::AccessList(file).has_value()) << sim::Utf8(file);
    }
    for (const auto& directory : {sub, deeper}) {
        SCOPED_TRACE(sim::Utf8(directory));
        auto inherited = sim::fs::AccessList(directory);
        ASSERT_TRUE(inherited.has_value());
        // The flags are 2 + 16 = 18: still inheritable by subdirectories, and marked as coming
        // from the parent.
        ExpectEveryoneEntry(EntriesOf(*inherited), CONTAINER_INHERIT_ACE | INHERITED_ACE);
    }
    // Outside the shared directory nothing is inherited.
    WideString beside = Scratch() + u"\\beside";
    ASSERT_TRUE(CreateDirectoryW(beside.c_str(), nullptr));
    EXPECT_FALSE(sim::fs::AccessList(beside).has_value());
}

// Both entries are for everyone, so the flags tell them apart: 2 for the directory's own and 18
// for the one from outer. The own entry must come first.
TEST_F(DirectoriesForEveryone, AnEveryoneDirectoryInsideAnotherHasItsOwnEntryThenTheInherited) {
    WideString outer = Scratch() + u"\\outer", inner = outer + u"\\inner";
    CreateDirectoryForEveryone(outer.c_str());
    CreateDirectoryForEveryone(inner.c_str());
    auto entries = EntriesOf(sim::fs::AccessList(inner).value());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].flags, CONTAINER_INHERIT_ACE);
    EXPECT_EQ(entries[1].flags, CONTAINER_INHERIT_ACE | INHERITED_ACE);
}

TEST_F(DirectoriesForEveryone, AnExistingDirectoryKeepsItsListAndItsContents) {
    // A directory with a list of its own: the users group may read.
    WideString path = Scratch() + u"\\existing";
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    OwnedSid users;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, users.put()));
    // An access list needs four-byte alignment. The 64 bytes leave room to spare: 8 for the header
    // and 24 for the entry, whose SID has two subauthorities and takes 16.
    alignas(4) BYTE listBytes[64];
    auto* list = reinterpret_cast<PACL>(listBytes);
    ASSERT_TRUE(InitializeAcl(list, sizeof listBytes, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(list, ACL_REVISION, GENERIC_READ, users.get()));
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), &attributes));
    testbed::WriteBytes(path + u"\\kept.txt", "kept");
    // Taken after the file is written and before the call under test, so that a later difference
    // can come only from that call.
    auto before = sim::fs::AccessList(path);

    // The result is 0 here as well, so it does not tell a new directory from an existing one. The
    // list and the file show what happened.
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_EQ(sim::fs::AccessList(path), before);
    EXPECT_EQ(testbed::ReadBytes(path + u"\\kept.txt"), "kept");
    // value() throws when there was no list, so the equality above cannot pass on two absent
    // lists.
    EXPECT_EQ(EntriesOf(before.value()).at(0).mask, GENERIC_READ);
}

// Fails one platform call per case and checks that the releases match what had been acquired by
// then. A SID alone needs FreeSid; once the list exists one LocalFree joins it, and once the
// descriptor's block exists a second.
TEST_F(DirectoriesForEveryone, EveryFailingStepCreatesNothingAndReleasesWhatWasMade) {
    struct Case {
        const char* api;
        int nth;
        std::vector<std::string> releases;  // FreeSid and LocalFree calls, in order
        bool created;
    } cases[] = {
        {"AllocateAndInitializeSid", 1, {}, false},
        {"SetEntriesInAclW", 1, {"FreeSid"}, false},
        {"LocalAlloc", 1, {"FreeSid"}, false},  // the list's block, inside SetEntriesInAclW
        {"LocalAlloc", 2, {"FreeSid", "LocalFree"}, false},  // the descriptor's block
        {"InitializeSecurityDescriptor", 1, {"FreeSid", "LocalFree", "LocalFree"}, false},
        {"SetSecurityDescriptorDacl", 1, {"FreeSid", "LocalFree", "LocalFree"}, false},
        {"CreateDirectoryW", 1, {"FreeSid", "LocalFree", "LocalFree"}, false},
        {"none", 0, {"FreeSid", "LocalFree", "LocalFree"}, true},
    };
    for (const auto& c : cases) {
        RunCase(std::string(c.api) + " " + std::to_string(c.nth), [&] {
            WideString path = Scratch() + u"\\shared";
            // A count of 0 marks the case without a fault, which proves that the same path can be
            // created and that success releases the same three blocks.
            if (c.nth) sim::FailCall(c.api, c.nth);
            // The function returns 0 on failure too, so the checks that matter are the directory
            // and the release calls.
            EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
            EXPECT_EQ(testbed::Exists(path), c.created);
            // The order is compared as well as the number. The expected calls are those of a
            // single case, so the call log has to start empty for each.
            EXPECT_EQ(sim::CallsAmong({"FreeSid", "LocalFree"}), c.releases);
        });
    }
}

// The parent is missing, so creation fails, yet the result is still 0. The empty listing also
// rules out leftovers under other names.
TEST_F(DirectoriesForEveryone, OnlyTheLastComponentIsCreated) {
    WideString path = Scratch() + u"\\missing\\shared";
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(Scratch() + u"\\missing"));
    EXPECT_TRUE(testbed::List(Scratch()).empty());
}

class RegistryTextFaults : public PlatformTest {};

constexpr const char16_t* kKey = u"Software\\Talvo\\Settings";

// Covers two ways for the opening to fail, a refusal by the key and a failing call. The caller's
// default survives both.
TEST_F(RegistryTextFaults, AKeyThatCannotBeOpenedLeavesTheDestinationAlone) {
    sim::registry::SetText(HKEY_CURRENT_USER, kKey, u"Name", u"value");
    sim::registry::Refuse(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS);
    // Filled beforehand, so that a destination left alone can be told from one that was emptied.
    WCHAR destination[131] = u"default";
    ReadRegistryText(HKEY_CURRENT_USER, kKey, destination, u"Name");
    EXPECT_EQ(std::u16string(destination), u"default");
    sim::FailCall("RegOpenKeyW");
    ReadRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft", destination, u"Name");
    EXPECT_EQ(std::u16string(destination), u"default");
}

// Once the key is open, a failed query replaces the caller's default with the empty text. Callers
// that rely on a default keep it only when the opening itself fails.
TEST_F(RegistryTextFaults, AValueThatCannotBeReadGivesTheEmptyTextAndTheKeyIsClosed) {
    RunCase("the query refused", [] {
        sim::registry::SetText(HKEY_CURRENT_USER, kKey, u"Name", u"value");
        // Refuses just the right to query, so the key still opens and the failure comes one step
        // later than in the test above.
        sim::registry::Refuse(HKEY_CURRENT_USER, kKey, KEY_QUERY_VALUE);
        WCHAR destination[131] = u"default";
        ReadRegistryText(HKEY_CURRENT_USER, kKey, destination, u"Name");
        EXPECT_EQ(std::u16string(destination), u"");
    });
    RunCase("the query failing", [] {
        sim::registry::SetText(HKEY_CURRENT_USER, kKey, u"Name", u"value");
        sim::FailCall("RegQueryValueExW", 1, ERROR_GEN_FAILURE);
        WCHAR destination[131] = u"default";
        ReadRegistryText(HKEY_CURRENT_USER, kKey, destination, u"Name");
        EXPECT_EQ(std::u16string(destination), u"");
        // The close must follow even though the query failed; otherwise the key handle would leak.
        EXPECT_EQ(sim::CallsAmong({"RegOpenKeyW", "RegQueryValueExW", "RegCloseKey"}),
                  (std::vector<std::string>{"RegOpenKeyW", "RegQueryValueExW", "RegCloseKey"}));
    });
}

}  // namespace
