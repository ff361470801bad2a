// Persistent environment variables in the registry at hand: stored, read back with their
// types and sizes, deleted. The variables carry names of this test program's own, and
// whatever a test stored is removed again when it ends, however it ends.
#include "InstallSupport/environment.h"

#include <optional>
#include <string>

#include "testbed.h"

namespace {

// These are the real keys of the account and the machine running the tests. The machine's cases
// expect success, so the process needs the right to change that key, which on Windows usually
// means running elevated.
constexpr const WCHAR* kUserPath = TEXT("Environment");
constexpr const WCHAR* kMachinePath =
    TEXT("System\\CurrentControlSet\\Control\\Session Manager\\Environment");

// Ties the scope number given to the library to the key its values are expected in, so one loop
// can run the same checks for both scopes.
struct ScopeKey {
    int scope;
    HKEY root;
    const WCHAR* path;
};
const ScopeKey kUser{0, HKEY_CURRENT_USER, kUserPath};
const ScopeKey kMachine{1, HKEY_LOCAL_MACHINE, kMachinePath};
// Copies of the two keys above, which must be defined first. The cleanup in OwnVariableName goes
// through this list, so a scope left out of it would leave values behind.
const ScopeKey kScopes[] = {kUser, kMachine};

// The view has no terminator, so its two zero bytes are added here: "abcde" gives 5 * 2 + 2 = 12
// bytes.
std::string TextBytes(WideStringView text) {
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(WCHAR));
    return bytes.append(sizeof(WCHAR), '\0');
}

// What a read found: the raw bytes, with a text's terminator still in them, so that stored sizes
// can be checked exactly.
struct Stored {
    LSTATUS status;
    DWORD type;
    std::string data;
};

// Reads through the platform's calls, not the library's. The status is that of the first step that
// failed, so ERROR_FILE_NOT_FOUND can mean a missing value or a missing key.
Stored Read(const ScopeKey& key, const WCHAR* name) {
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(key.root, key.path, 0, KEY_QUERY_VALUE, &opened);
    if (status != ERROR_SUCCESS) return {status, 0, {}};
    DWORD type = 0, size = 0;
    // Without a buffer the query gives the type and the size; the second query then fetches the
    // data into a string of that size. Data of no bytes needs no second query.
    status = RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (status == ERROR_SUCCESS && size > 0)
        status = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]),
                                  &size);
    RegCloseKey(opened);
    data.resize(size);
    return {status, type, data};
}

// The variable as this process sees it. On success the length leaves out the terminator, so 255
// characters are the most that fit; a longer value makes the call return the size needed, which is
// above 255. An empty variable gives length 0 and is reported like one that is not set.
std::optional<WideString> OwnVariable(const WCHAR* name) {
    WCHAR value[256];
    DWORD length = GetEnvironmentVariableW(name, value, 256);
    if (length == 0 || length >= 256) return std::nullopt;
    return WideString(value, length);
}

// A variable name of this test's own. At the end its values are deleted from both keys and
// from the program's environment, whatever the test left.
class OwnVariableName {
public:
    // The process number keeps test programs running at the same time apart, and the counter keeps
    // the cases of one run apart: in process 4120 the first name is InstallSupportTest_4120_1.
    OwnVariableName() {
        static int serial = 0;
        name_ = testbed::Wide("InstallSupportTest_" + std::to_string(GetCurrentProcessId()) + "_" +
                              std::to_string(++serial));
    }
    // Runs on an early return from a failed ASSERT as well. It calls the platform directly, so the
    // cleanup works even when the library's deletion is what failed. A key that does not open or a
    // value already gone is passed over.
    ~OwnVariableName() {
        for (const auto& key : kScopes) {
            HKEY opened = nullptr;
            if (RegOpenKeyExW(key.root, key.path, 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
                RegDeleteValueW(opened, name_.c_str());
                RegCloseKey(opened);
            }
        }
        // A null value removes the variable from this process.
        SetEnvironmentVariableW(name_.c_str(), nullptr);
    }
    // A copy would delete the variable at its own end, while the first object was still using it.
    OwnVariableName(const OwnVariableName&) = delete;
    OwnVariableName& operator=(const OwnVariableName&) = delete;

    // The pointer is good as long as this object lives.
    const WCHAR* get() const { return name_.c_str(); }

private:
    WideString name_;
};

class PersistentVariablesHere : public PlatformTest {};

TEST_F(PersistentVariablesHere, ValuesAreStoredWithTheirTypesAndSizes) {
    const DWORD number = 0x12345678;
    for (const auto& key : kScopes) {
        RunCase(testing::Message() << "scope " << key.scope, [&] {
            // Made inside the case, so each scope has a fresh name that is cleaned up before the
            // next begins. The steps below share it, each writing over the value before.
            OwnVariableName name;

            ASSERT_EQ(SetPersistentVariable(name.get(), TEXT(""), REG_SZ, key.scope), S_OK);
            Stored stored = Read(key, name.get());
            EXPECT_EQ(stored.status, ERROR_SUCCESS);
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
            // An empty text is stored as its terminator alone, not as no data.
            EXPECT_EQ(stored.data.size(), 2u);

            ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("abcde"), REG_SZ, key.scope), S_OK);
            stored = Read(key, name.get());
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
            // The plain number checks the size apart from TextBytes, which is built by the same
            // rule the library should follow.
            EXPECT_EQ(stored.data.size(), 12u);
            EXPECT_EQ(stored.data, TextBytes(TEXT("abcde")));
            EXPECT_EQ(OwnVariable(name.get()), WideString(TEXT("abcde")));

            // An expandable text is stored as it is and leaves the program's variable alone.
            const WCHAR* expandable = TEXT("%SystemRoot%\\x");
            ASSERT_EQ(SetPersistentVariable(name.get(), expandable, REG_EXPAND_SZ, key.scope),
                      S_OK);
            stored = Read(key, name.get());
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_EXPAND_SZ));
            EXPECT_EQ(stored.data, TextBytes(expandable));
            EXPECT_EQ(OwnVariable(name.get()), WideString(TEXT("abcde")));

            ASSERT_EQ(SetPersistentVariable(name.get(), &number, REG_DWORD, key.scope), S_OK);
            stored = Read(key, name.get());
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(stored.data, std::string(reinterpret_cast<const char*>(&number), 4));

            const ScopeKey& other = key.scope == 0 ? kMachine : kUser;
            // The user's value must not appear in the machine's key, nor the other way round.
            EXPECT_EQ(Read(other, name.get()).status, ERROR_FILE_NOT_FOUND);

            EXPECT_EQ(DeletePersistentVariable(name.get(), key.scope), S_OK);
            EXPECT_EQ(Read(key, name.get()).status, ERROR_FILE_NOT_FOUND);
            // The variable still held "abcde" from the plain text, although the value deleted was
            // a number: deletion clears it whatever the type stored last.
            EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
        });
    }
}

// The size stored follows the type: a number and, as for a number, the first four bytes of
// binary data and of a quad.
TEST_F(PersistentVariablesHere, BinaryDataAndQuadsStoreFourBytes) {
    // All eight bytes differ, so the comparison shows that the first four are stored and not the
    // last.
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const auto& key : kScopes) {
        for (DWORD type : {static_cast<DWORD>(REG_BINARY), static_cast<DWORD>(REG_QWORD)}) {
            RunCase(testing::Message() << "type " << type << ", scope " << key.scope, [&] {
                OwnVariableName name;
                ASSERT_EQ(SetPersistentVariable(name.get(), eight, type, key.scope), S_OK);
                Stored stored = Read(key, name.get());
                EXPECT_EQ(stored.type, type);
                EXPECT_EQ(stored.data, std::string(reinterpret_cast<const char*>(eight), 4));
                // The name is new, so the variable was not set before; neither type may set it.
                EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
            });
        }
    }
}

// Only a plain text is the variable's value as the program would see it; an expandable one
// still holds its references, and a number is no text.
TEST_F(PersistentVariablesHere, OnlyAPlainTextReachesTheProgramsOwnEnvironment) {
    const DWORD number = 5;
    // One value to set, with the program's variable before and after. An empty optional means not
    // set: before, the test leaves it alone; after, it must be absent.
    struct Case {
        DWORD type;
        const void* data;
        std::optional<WideString> before;
        std::optional<WideString> after;
    };
    // Each text type is tried with the variable set and unset: a plain text replaces or creates
    // it, an expandable one does neither.
    const Case cases[] = {
        {REG_SZ, TEXT("new"), WideString(TEXT("old")), WideString(TEXT("new"))},
        {REG_SZ, TEXT("new"), std::nullopt, WideString(TEXT("new"))},
        {REG_EXPAND_SZ, TEXT("%SystemRoot%\\new"), WideString(TEXT("old")),
         WideString(TEXT("old"))},
        {REG_EXPAND_SZ, TEXT("%SystemRoot%\\new"), std::nullopt, std::nullopt},
        {REG_DWORD, &number, WideString(TEXT("old")), WideString(TEXT("old"))},
    };
    for (const auto& key : kScopes) {
        for (const auto& c : cases) {
            RunCase(testing::Message() << "type " << c.type << ", scope " << key.scope, [&] {
                OwnVariableName name;
                // The name is new in every case, so skipping this step is enough to start with the
                // variable unset.
                if (c.before) {
                    ASSERT_TRUE(SetEnvironmentVariableW(name.get(), c.before->c_str()));
                }
                EXPECT_EQ(SetPersistentVariable(name.get(), c.data, c.type, key.scope), S_OK);
                EXPECT_EQ(OwnVariable(name.get()), c.after);
            });
        }
    }
}

// Deleting for the machine takes the user's value even when the machine has none.
TEST_F(PersistentVariablesHere, DeletingForTheMachineAValueOnlyTheUserHas) {
    OwnVariableName name;
    ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("user"), REG_SZ, 0), S_OK);
    // The machine's key has no such value here, and that must not turn the result into a failure.
    EXPECT_EQ(DeletePersistentVariable(name.get(), 1), S_OK);
    EXPECT_EQ(Read(kUser, name.get()).status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
}

TEST_F(PersistentVariablesHere, DeletingForTheMachineAlsoDeletesTheUsersValue) {
    OwnVariableName name;
    ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("user"), REG_SZ, 0), S_OK);
    // The same name is now in both keys with different texts, so the single deletion below has two
    // values to remove.
    ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("machine"), REG_SZ, 1), S_OK);
    EXPECT_EQ(DeletePersistentVariable(name.get(), 1), S_OK);
    EXPECT_EQ(Read(kUser, name.get()).status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Read(kMachine, name.get()).status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
}

TEST_F(PersistentVariablesHere, DeletingForTheUserLeavesTheMachinesValue) {
    OwnVariableName name;
    ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("user"), REG_SZ, 0), S_OK);
    ASSERT_EQ(SetPersistentVariable(name.get(), TEXT("machine"), REG_SZ, 1), S_OK);
    EXPECT_EQ(DeletePersistentVariable(name.get(), 0), S_OK);
    EXPECT_EQ(Read(kUser, name.get()).status, ERROR_FILE_NOT_FOUND);
    // The bytes are compared too, so a value emptied or rewritten by the user's deletion would be
    // noticed.
    Stored machine = Read(kMachine, name.get());
    EXPECT_EQ(machine.status, ERROR_SUCCESS);
    EXPECT_EQ(machine.data, TextBytes(TEXT("machine")));
}

TEST_F(PersistentVariablesHere, DeletingWhatIsNotThereSucceeds) {
    OwnVariableName name;
    // Nothing was ever stored under this name, so both scopes meet a missing value, the machine's
    // scope in both keys.
    EXPECT_EQ(DeletePersistentVariable(name.get(), 0), S_OK);
    EXPECT_EQ(DeletePersistentVariable(name.get(), 1), S_OK);
}

TEST_F(PersistentVariablesHere, AnInvalidScopeStoresNothing) {
    for (int scope : {2, -1}) {
        RunCase(testing::Message() << "scope " << scope, [&] {
            OwnVariableName name;
            EXPECT_EQ(SetPersistentVariable(name.get(), TEXT("x"), REG_SZ, scope), E_INVALIDARG);
            // Deletion must refuse the scope too, although there is nothing to delete: the scope
            // is judged before the value is looked for.
            EXPECT_EQ(DeletePersistentVariable(name.get(), scope), E_INVALIDARG);
            EXPECT_EQ(Read(kUser, name.get()).status, ERROR_FILE_NOT_FOUND);
            EXPECT_EQ(Read(kMachine, name.get()).status, ERROR_FILE_NOT_FOUND);
            EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
        });
    }
}

// What the library relies on of the platform: a variable that is not set can be removed.
TEST_F(PersistentVariablesHere, RemovingAVariableThatIsNotSetSucceeds) {
    OwnVariableName name;
    // The name has never been set, so this is the case the library depends on: nonzero means
    // success. The steps after it show that removing a variable that is set works the same way.
    EXPECT_NE(SetEnvironmentVariableW(name.get(), nullptr), 0);
    EXPECT_NE(SetEnvironmentVariableW(name.get(), TEXT("v")), 0);
    EXPECT_EQ(OwnVariable(name.get()), WideString(TEXT("v")));
    EXPECT_NE(SetEnvironmentVariableW(name.get(), nullptr), 0);
    EXPECT_EQ(OwnVariable(name.get()), std::nullopt);
}

}  // namespace
