// Persistent environment variables on the simulated machine: the values stored, the
// program's own environment, the announcements, and keys that cannot be opened.
#include "InstallSupport/environment.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "simulated/machine.h"
#include "testbed.h"

namespace {

namespace reg = sim::registry;

// The tests look into these two keys through the simulated registry itself, so what the library
// stored or deleted is checked without relying on its own calls.
constexpr const char16_t* kUserPath = u"Environment";
constexpr const char16_t* kMachinePath =
    u"System\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const char16_t* kName = u"TALVO_HOME";

// Ties the scope number given to the library to the key where its values belong: 0 is the user's
// key, 1 the machine's.
struct ScopeKey {
    int scope;
    HKEY root;
    const char16_t* path;
};
const ScopeKey kScopes[] = {{0, HKEY_CURRENT_USER, kUserPath},
                            {1, HKEY_LOCAL_MACHINE, kMachinePath}};

// Copies of the entries of kScopes, which therefore has to stay defined above them.
const ScopeKey kUser = kScopes[0];
const ScopeKey kMachine = kScopes[1];

// The bytes a text takes in the registry: two for each character and two zero bytes for the
// terminator, which the view does not carry. "abcde" gives 5 * 2 + 2 = 12.
std::string TextBytes(std::u16string_view text) {
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes.append(2, '\0');
}

// Empty when the key has no value of that name, so the tests use it as a check of presence too.
std::optional<reg::Value> Stored(const ScopeKey& key, std::u16string_view name = kName) {
    return reg::GetValue(key.root, key.path, name);
}

// Puts a value in place without the library: nothing is announced and the program's own variable
// stays unset, so a test that needs that variable sets it separately.
void Store(const ScopeKey& key, std::u16string_view text) {
    reg::SetText(key.root, key.path, kName, text);
}

// Every announcement is the same broadcast; there must be exactly count of them.
void ExpectAnnouncements(std::size_t count) {
    const auto& sent = sim::messages::Sent();
    // A wrong count ends this helper, not the test that called it. With a count of 0 the loop
    // below has nothing to check.
    ASSERT_EQ(sent.size(), count);
    for (const auto& message : sent) {
        EXPECT_EQ(message.window, HWND_BROADCAST);
        EXPECT_EQ(message.message, static_cast<UINT>(WM_SETTINGCHANGE));
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.text, std::u16string(u"Environment"));
        EXPECT_EQ(message.flags, static_cast<UINT>(SMTO_NORMAL));
        EXPECT_EQ(message.timeout, 50u);
        EXPECT_TRUE(message.answerWanted);
    }
}

class PersistentVariables : public PlatformTest {};

// The data pointer is read according to the type: the text itself for the text types, the address
// of the bytes for the others. The last field holds the bytes expected in the registry.
struct SizeCase {
    const char* what;
    DWORD type;
    const void* data;
    std::string stored;
};

TEST_F(PersistentVariables, TheStoredDataFollowsTheType) {
    // Four different bytes, so a changed order or a lost byte would show in the comparison.
    const DWORD number = 0x0A0B0C0D;
    // Eight bytes are offered, but the binary and quad cases expect just 1, 2, 3, 4 to be stored.
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const SizeCase cases[] = {
        {"five characters", REG_SZ, u"abcde", TextBytes(u"abcde")},
        {"empty text", REG_SZ, u"", TextBytes(u"")},
        {"expandable", REG_EXPAND_SZ, u"%TEMP%\\x", TextBytes(u"%TEMP%\\x")},
        {"number", REG_DWORD, &number, std::string(reinterpret_cast<const char*>(&number), 4)},
        {"binary", REG_BINARY, eight, std::string(reinterpret_cast<const char*>(eight), 4)},
        {"quad", REG_QWORD, eight, std::string(reinterpret_cast<const char*>(eight), 4)},
    };
    // Pins the helper's own results to plain numbers, so a mistake in TextBytes cannot hide in the
    // comparisons below: an empty text is still two bytes, its terminator.
    EXPECT_EQ(cases[0].stored.size(), 12u);
    EXPECT_EQ(cases[1].stored.size(), 2u);
    for (const auto& key : kScopes) {
        for (const auto& c : cases) {
            RunCase(std::string(c.what) + ", scope " + std::to_string(key.scope), [&] {
                EXPECT_EQ(SetPersistentVariable(kName, c.data, c.type, key.scope), S_OK);
                auto value = Stored(key);
                ASSERT_TRUE(value);
                EXPECT_EQ(value->type, c.type);
                EXPECT_EQ(value->data, c.stored);
                // The other scope's key must stay empty. This and the single announcement hold
                // only if each case starts without what the case before it left.
                EXPECT_FALSE(Stored(key.scope == 0 ? kMachine : kUser));
                ExpectAnnouncements(1);
            });
        }
    }
}

TEST_F(PersistentVariables, AValueThatCannotBeStoredChangesNothingElse) {
    for (const auto& key : kScopes) {
        RunCase("scope " + std::to_string(key.scope), [&] {
            sim::env::Set(kName, u"old");
            sim::FailCall("RegSetValueExW", 0, ERROR_ACCESS_DENIED);
            // The result is S_OK although the write was refused: what the caller gets back does
            // not tell a failed write from a good one. The variable and the announcements depend
            // on the write having worked.
            EXPECT_EQ(SetPersistentVariable(kName, u"new", REG_SZ, key.scope), S_OK);
            EXPECT_FALSE(Stored(key));
            EXPECT_EQ(sim::env::Get(kName), std::u16string(u"old"));
            ExpectAnnouncements(0);
        });
    }
}

// The key is asked for with every right: refusing one that storing a value does not need
// (creating links) still keeps it shut.
TEST_F(PersistentVariables, SettingInAKeyThatDoesNotOpenFails) {
    for (const auto& key : kScopes) {
        for (bool missing : {false, true}) {
            const std::string scope = "scope " + std::to_string(key.scope);
            RunCase(scope + (missing ? ", missing" : ", refused"), [&] {
                if (missing) reg::DeleteKey(key.root, key.path);
                else reg::Refuse(key.root, key.path, KEY_CREATE_LINK);
                EXPECT_EQ(SetPersistentVariable(kName, u"new", REG_SZ, key.scope), E_FAIL);
                // The call must give up at the opening, before any write is tried.
                EXPECT_EQ(sim::Calls("RegSetValueExW"), 0);
                // Setting a value must not create a missing key; a refused key is still there.
                EXPECT_EQ(reg::KeyExists(key.root, key.path), !missing);
                EXPECT_FALSE(sim::env::Get(kName));
                ExpectAnnouncements(0);
            });
        }
    }
}

TEST_F(PersistentVariables, AnInvalidScopeTouchesNothing) {
    // Every call by which a scope could have an effect, opening a key included, so an invalid
    // scope has to be turned away before any of them.
    const std::vector<std::string> touched = {"RegOpenKeyExW",      "RegCreateKeyExW",
                                              "RegSetValueExW",     "RegDeleteValueW",
                                              "RegCloseKey",        "SetEnvironmentVariableW",
                                              "SendMessageTimeoutW"};
    const DWORD number = 1;
    // Besides the neighbours of the valid 0 and 1, the values catch a scope cut down to fewer
    // bits: 256 and INT_MIN both have a low byte of 0, which would pass for the user's scope.
    for (int scope : {2, -1, 256, INT_MIN, INT_MAX}) {
        RunCase("scope " + std::to_string(scope), [&] {
            Store(kUser, u"user");
            Store(kMachine, u"machine");
            EXPECT_EQ(SetPersistentVariable(kName, u"new", REG_SZ, scope), E_INVALIDARG);
            EXPECT_EQ(SetPersistentVariable(kName, &number, REG_DWORD, scope), E_INVALIDARG);
            EXPECT_EQ(DeletePersistentVariable(kName, scope), E_INVALIDARG);
            // Covers all three calls above together, for a text, a number and a deletion.
            EXPECT_EQ(sim::CallsAmong(touched), std::vector<std::string>{});
            EXPECT_TRUE(Stored(kUser));
            EXPECT_TRUE(Stored(kMachine));
        });
    }
}

// --- deletion ---------------------------------------------------------------------------------

TEST_F(PersistentVariables, DeletingForTheUserTouchesTheUsersKeyOnly) {
    Store(kUser, u"user");
    Store(kMachine, u"machine");
    sim::env::Set(kName, u"user");
    EXPECT_EQ(DeletePersistentVariable(kName, 0), S_OK);
    EXPECT_FALSE(Stored(kUser));
    EXPECT_TRUE(Stored(kMachine));
    EXPECT_FALSE(sim::env::Get(kName));
    // One opening in all: the machine's key is not even looked at.
    EXPECT_EQ(sim::Calls("RegOpenKeyExW"), 1);
    ExpectAnnouncements(1);
}

TEST_F(PersistentVariables, DeletingForTheMachineDeletesTheUsersValueFirst) {
    Store(kUser, u"user");
    Store(kMachine, u"machine");
    sim::env::Set(kName, u"user");
    bool userFirst = false;
    // Looks at the machine just before the second deletion, the one in the machine's key. By then
    // the user's value and the program's variable must be gone and the first announcement sent,
    // with the machine's value still in place. If no second deletion comes, the flag stays false
    // and the test fails.
    sim::BeforeCall("RegDeleteValueW", 2, [&] {
        userFirst = !Stored(kUser) && Stored(kMachine) && !sim::env::Get(kName) &&
                    sim::messages::Sent().size() == 1;
    });
    EXPECT_EQ(DeletePersistentVariable(kName, 1), S_OK);
    EXPECT_TRUE(userFirst);
    EXPECT_FALSE(Stored(kUser));
    EXPECT_FALSE(Stored(kMachine));
    EXPECT_FALSE(sim::env::Get(kName));
    // One announcement for each value deleted, not one for the whole call.
    ExpectAnnouncements(2);
}

struct MachineDeleteCase {
    bool machineOpens;
    HRESULT result;
};

// The user's value goes even when the machine's key is out of reach.
TEST_F(PersistentVariables, DeletingForTheMachineAValueOnlyTheUserHas) {
    // In the first case the machine's key opens but holds no such value, which counts as success.
    // In the second the failure is reported, yet the user's part has already been done and is not
    // undone.
    for (const auto& c : {MachineDeleteCase{true, S_OK}, MachineDeleteCase{false, E_FAIL}}) {
        RunCase(c.machineOpens ? "the machine's key opens" : "the machine's key is refused", [&] {
            Store(kUser, u"user");
            sim::env::Set(kName, u"user");
            if (!c.machineOpens) reg::Refuse(kMachine.root, kMachine.path, KEY_SET_VALUE);
            EXPECT_EQ(DeletePersistentVariable(kName, 1), c.result);
            EXPECT_FALSE(Stored(kUser));
            EXPECT_FALSE(sim::env::Get(kName));
            // The one announcement belongs to the user's value; the machine's key adds none in
            // either case.
            ExpectAnnouncements(1);
        });
    }
}

TEST_F(PersistentVariables, DeletingForTheMachinePassesOverAUserKeyThatDoesNotOpen) {
    Store(kUser, u"user");
    Store(kMachine, u"machine");
    reg::Refuse(kUser.root, kUser.path, KEY_SET_VALUE);
    // The result comes from the machine's key alone: the user's key staying shut is not reported,
    // and its value remains.
    EXPECT_EQ(DeletePersistentVariable(kName, 1), S_OK);
    EXPECT_TRUE(Stored(kUser));
    EXPECT_FALSE(Stored(kMachine));
    ExpectAnnouncements(1);
}

TEST_F(PersistentVariables, DeletingFromAKeyThatDoesNotOpenFails) {
    // Deleting a value does not need the right to create links, so this refusal shows that
    // deletion too asks for every right. The direct store below still works on the refused key.
    reg::Refuse(kUser.root, kUser.path, KEY_CREATE_LINK);
    Store(kUser, u"user");
    EXPECT_EQ(DeletePersistentVariable(kName, 0), E_FAIL);
    EXPECT_TRUE(Stored(kUser));
    EXPECT_EQ(sim::Calls("RegDeleteValueW"), 0);
    ExpectAnnouncements(0);
}

// No value deleted: no announcement, and the program's own variable stays.
TEST_F(PersistentVariables, DeletingWhatIsNotThereChangesNothing) {
    for (const auto& key : kScopes) {
        for (bool failing : {false, true}) {
            const std::string scope = "scope " + std::to_string(key.scope);
            RunCase(scope + (failing ? ", failing" : ", absent"), [&] {
                sim::env::Set(kName, u"kept");
                // Both keys get a value, because a deletion for the machine tries the user's key
                // as well and each attempt has to fail.
                if (failing) {
                    Store(kUser, u"user");
                    Store(kMachine, u"machine");
                    sim::FailCall("RegDeleteValueW", 0, ERROR_ACCESS_DENIED);
                }
                EXPECT_EQ(DeletePersistentVariable(kName, key.scope), S_OK);
                EXPECT_EQ(sim::env::Get(kName), std::u16string(u"kept"));
                // Comparing the value alone would miss a variable removed and put back, so the
                // calls are counted too.
                EXPECT_EQ(sim::Calls("SetEnvironmentVariableW"), 0);
                ExpectAnnouncements(0);
            });
        }
    }
}

}  // namespace
