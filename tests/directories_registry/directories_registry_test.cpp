// Directories open to everyone and registry texts, on the machine at hand: what is created,
// what is left alone, and which texts come back from values the test writes.
#include "InstallSupport/directories_registry.h"

#include <cstring>
#include <vector>

#include "registry_scratch.h"
#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

namespace {

using testbed::Scratch;

class DirectoryForEveryone : public PlatformTest {};

TEST_F(DirectoryForEveryone, CreatesTheDirectory) {
    WideString path = Scratch() + TEXT("\\shared");
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_TRUE(testbed::IsDirectory(path));
    EXPECT_TRUE(testbed::List(path).empty());
}

TEST_F(DirectoryForEveryone, LeavesAnExistingDirectoryAsItIs) {
    WideString path = Scratch() + TEXT("\\existing");
    testbed::WriteBytes(path + TEXT("\\kept.txt"), "kept");
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_EQ(testbed::ReadBytes(path + TEXT("\\kept.txt")), "kept");
    EXPECT_EQ(testbed::List(path), std::vector<WideString>{TEXT("kept.txt")});
}

TEST_F(DirectoryForEveryone, CreatesNothingUnderAMissingParent) {
    WideString path = Scratch() + TEXT("\\missing\\shared");
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(Scratch() + TEXT("\\missing")));
    EXPECT_TRUE(testbed::List(Scratch()).empty());
}

TEST_F(DirectoryForEveryone, DoesNotReplaceAFile) {
    WideString path = Scratch() + TEXT("\\taken");
    testbed::WriteBytes(path, "file");
    EXPECT_EQ(CreateDirectoryForEveryone(path.c_str()), 0);
    EXPECT_EQ(testbed::ReadBytes(path), "file");
}

// The entries for everyone (S-1-1-0) of the access list the platform reads back for the path:
// their flags and rights.
struct EveryoneEntry {
    int flags;
    ACCESS_MASK rights;
    bool operator==(const EveryoneEntry& other) const {
        return flags == other.flags && rights == other.rights;
    }
};

std::vector<EveryoneEntry> EveryoneEntriesOf(const WideString& path) {
    std::vector<EveryoneEntry> found;
    PACL list = nullptr;
    OwnedLocal<void> descriptor;
    EXPECT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &list, nullptr, descriptor.put()),
              static_cast<DWORD>(ERROR_SUCCESS))
        << testbed::Narrow(path);
    EXPECT_NE(list, nullptr) << "a null list: " << testbed::Narrow(path);
    if (!list) return found;
    const BYTE everyone[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* at = nullptr;
        EXPECT_TRUE(GetAce(list, i, &at));
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(at);
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* sid = reinterpret_cast<BYTE*>(&ace->SidStart);
        if (GetLengthSid(sid) == sizeof everyone &&
            std::memcmp(sid, everyone, sizeof everyone) == 0)
            found.push_back({ace->Header.AceFlags, ace->Mask});
    }
    return found;
}

// The directory keeps the one entry it was made with, and passes it on to the directories
// below it. Wine keeps no list given at creation: what it reads back is made from the
// folder's Unix permissions, in which everyone may read and run (0x1200A9) but not write,
// for every folder alike; so under Wine only that is checked, and the library's entry cannot
// be seen.
TEST_F(DirectoryForEveryone, TheDirectoryKeepsTheEntryForEveryoneAndPassesItDown) {
    const WideString shared = Scratch() + TEXT("\\shared"), below = shared + TEXT("\\below");
    ASSERT_EQ(CreateDirectoryForEveryone(shared.c_str()), 0);
    ASSERT_TRUE(CreateDirectoryW(below.c_str(), nullptr));
    constexpr ACCESS_MASK kGranted =
        GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE | READ_CONTROL | WRITE_DAC | 0x1FFF;
    if (testbed::OnWine()) {
        const std::vector<EveryoneEntry> unixPermissions = {
            {OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, 0x1200A9}};
        EXPECT_EQ(EveryoneEntriesOf(shared), unixPermissions);
        EXPECT_EQ(EveryoneEntriesOf(below), unixPermissions);
        return;
    }
    EXPECT_EQ(EveryoneEntriesOf(shared),
              (std::vector<EveryoneEntry>{{CONTAINER_INHERIT_ACE, kGranted}}));
    EXPECT_EQ(EveryoneEntriesOf(below),
              (std::vector<EveryoneEntry>{{CONTAINER_INHERIT_ACE | INHERITED_ACE, kGranted}}));
}

// The destination: 131 characters for the text and its terminator, then guards that must
// stay as they are.
constexpr std::size_t kRoom = 131, kGuards = 9;
constexpr WCHAR kGuard = 0x2A2A;

class RegistryText : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kKey);
        destination_.assign(kRoom + kGuards, kGuard);
    }
    void TakeDown() override {
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kKey);
        PlatformTest::TakeDown();
    }

    static constexpr const WCHAR* kKey = TEXT("Software\\InstallSupport Tests\\Registry Text");

    // The text read into the destination, checking that nothing beyond the room was written.
    WideString Read(const WCHAR* name, const WCHAR* key = kKey) {
        ReadRegistryText(HKEY_CURRENT_USER, key, destination_.data(), name);
        EXPECT_EQ(destination_.substr(kRoom), WideString(kGuards, kGuard));
        std::size_t end = destination_.find(WCHAR(0));
        EXPECT_LT(end, kRoom) << "the text is terminated inside the room";
        return destination_.substr(0, end);
    }

    void PresetDefault() {
        destination_.assign(kRoom + kGuards, kGuard);
        WideString text = TEXT("default");
        text.copy(destination_.data(), text.size());
        destination_[text.size()] = 0;
    }

    WideString destination_;
};

TEST_F(RegistryText, ATextOf129CharactersFitsAndOneOf130DoesNot) {
    WideString fits(129, WCHAR('a')), tooLong(130, WCHAR('b')), longer(300, WCHAR('c'));
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Fits"), fits);
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("TooLong"), tooLong);
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Longer"), longer);
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Short"), TEXT("C:\\Talvo"));
    EXPECT_EQ(Read(TEXT("Fits")), fits);
    PresetDefault();
    EXPECT_EQ(Read(TEXT("TooLong")), TEXT(""));
    PresetDefault();
    EXPECT_EQ(Read(TEXT("Longer")), TEXT(""));
    EXPECT_EQ(Read(TEXT("Short")), TEXT("C:\\Talvo"));
}

TEST_F(RegistryText, TheDefaultStaysWhenTheKeyIsMissingAndGoesWhenTheValueIs) {
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Other"), TEXT("x"));
    PresetDefault();
    EXPECT_EQ(Read(TEXT("Name"), TEXT("Software\\InstallSupport Tests\\No Such Key")),
              TEXT("default"));
    PresetDefault();
    EXPECT_EQ(Read(TEXT("Name")), TEXT(""));
}

TEST_F(RegistryText, TheKeysDefaultValueIsReadByAnEmptyName) {
    registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT(""), TEXT("unnamed"));
    EXPECT_EQ(Read(TEXT("")), TEXT("unnamed"));
}

// For an empty or null path RegOpenKeyW gives the caller's key itself back: the read leaves
// it open for the caller.
TEST_F(RegistryText, ACallersKeyReadWithoutAPathStaysOpen) {
    for (const WCHAR* path : {TEXT(""), static_cast<const WCHAR*>(nullptr)}) {
        RunCase(path ? "empty path" : "null path", [&] {
            registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Name"), TEXT("value"));
            HKEY callers = nullptr;
            ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &callers),
                      ERROR_SUCCESS);
            ReadRegistryText(callers, path, destination_.data(), TEXT("Name"));
            EXPECT_EQ(WideString(destination_.data()), TEXT("value"));
            DWORD size = 0;
            EXPECT_EQ(RegQueryValueExW(callers, TEXT("Name"), nullptr, nullptr, nullptr, &size),
                      ERROR_SUCCESS);
            EXPECT_EQ(RegCloseKey(callers), ERROR_SUCCESS);
        });
    }
}

std::string Bytes(const WideString& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(WCHAR));
}

TEST_F(RegistryText, ValuesOfOtherTypesAreReadAsTextWithinTheRoom) {
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        WideString text;
    } cases[] = {
        {"an expandable text stays unexpanded", REG_EXPAND_SZ,
         Bytes(WideString(TEXT("%TEMP%\\x")) + WCHAR(0)), TEXT("%TEMP%\\x")},
        {"a multi-string gives its first string", REG_MULTI_SZ,
         Bytes(WideString(TEXT("first")) + WCHAR(0) + TEXT("second") + WCHAR(0) + WCHAR(0)),
         TEXT("first")},
        {"a number gives its bytes two by two", REG_DWORD, std::string("A\0B\0", 4), TEXT("AB")},
        {"an odd last byte is dropped", REG_BINARY, std::string("a\0b\0c", 5), TEXT("ab")},
        {"260 bytes without a terminator give 130 characters", REG_BINARY,
         Bytes(WideString(130, WCHAR('z'))), WideString(130, WCHAR('z'))},
        {"a text stored without its terminator", REG_SZ, Bytes(TEXT("bare")), TEXT("bare")},
        {"261 bytes do not fit", REG_BINARY, std::string(261, 'q'), TEXT("")},
        {"no data at all", REG_BINARY, std::string(), TEXT("")},
    };
    for (const auto& c : cases) {
        RunCase(c.what, [&] {
            registry_scratch::SetValue(HKEY_CURRENT_USER, kKey, TEXT("Value"), c.type, c.data);
            PresetDefault();
            EXPECT_EQ(Read(TEXT("Value")), c.text);
        });
    }
}

// With no subkey path RegOpenKeyW hands back the caller's own key (documented for that
// call): the value is read from it, and the key is still the caller's, open, afterwards.
TEST_F(RegistryText, WithNoSubkeyPathTheCallersKeyIsReadAndLeftOpen) {
    for (const WCHAR* subkey : {static_cast<const WCHAR*>(nullptr), TEXT("")}) {
        RunCase(subkey ? "empty" : "null", [&] {
            registry_scratch::SetText(HKEY_CURRENT_USER, kKey, TEXT("Name"), TEXT("mine"));
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
            ReadRegistryText(key, subkey, destination_.data(), TEXT("Name"));
            EXPECT_EQ(WideString(destination_.c_str()), TEXT("mine"));
            DWORD size = 0;
            EXPECT_EQ(RegQueryValueExW(key, TEXT("Name"), nullptr, nullptr, nullptr, &size),
                      ERROR_SUCCESS);
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        });
    }
}

}  // namespace
