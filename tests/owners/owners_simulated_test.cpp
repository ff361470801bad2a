// The holders let go of what they held when they are given something else, and never of
// what holds nothing.
#include <ostream>
#include <utility>

#include "case_names.h"
#include "simulated/machine.h"
#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

namespace {

class HoldersBranches : public PlatformTest {};

TEST_F(HoldersBranches, ALocalBlockReplacedByAnotherIsFreedFirst) {
    {
        OwnedLocal<void> block;
        block.reset(LocalAlloc(LMEM_FIXED, 8));
        ASSERT_NE(block.get(), nullptr);
        EXPECT_EQ(sim::AccountOf("local"), 1);
        void* second = LocalAlloc(LMEM_FIXED, 8);
        block.reset(second);
        EXPECT_EQ(block.get(), second);
        EXPECT_EQ(sim::AccountOf("local"), 1);
        EXPECT_EQ(sim::Calls("LocalFree"), 1);
    }
    EXPECT_EQ(sim::AccountOf("local"), 0);
    EXPECT_EQ(sim::Calls("LocalFree"), 2);
}

// What holds nothing is never handed to the release: the empty handles, and the predefined
// roots, which the platform keeps open for the whole process.
TEST_F(HoldersBranches, EmptyHandlesAndThePredefinedRootsAreNeverReleased) {
    for (HANDLE empty : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        RunCase(empty ? "INVALID_HANDLE_VALUE" : "null", [&] {
            {
                OwnedHandle handle(empty);
                EXPECT_FALSE(handle);
                handle.put();
                handle.reset(empty);
            }
            EXPECT_EQ(sim::Calls("CloseHandle"), 0);
        });
    }
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        RunCase(reinterpret_cast<std::uintptr_t>(root), [&] {
            {
                OwnedKey key(root);
                key.reset(root);
                ASSERT_EQ(RegOpenKeyW(root, nullptr, key.put()), ERROR_SUCCESS);
                EXPECT_EQ(key.get(), root);
            }
            EXPECT_EQ(sim::Calls("RegCloseKey"), 0);
        });
    }
}

// The ways an owner lets go of what it holds. Each keeps the thread's last error although the
// release fails and sets one of its own: an owner ending on a failure path once replaced the
// error its caller was about to read.
struct LettingGo {
    const char* name;
    void (*letGo)(OwnedHandle& owner);
};

// The way's name stands for it in the list of tests, and so in CTest's names.
void PrintTo(const LettingGo& way, std::ostream* out) { *out << way.name; }

class OwnersLettingGo : public PlatformTest, public ::testing::WithParamInterface<LettingGo> {};

TEST_P(OwnersLettingGo, KeepTheLastErrorAcrossAFailingRelease) {
    OwnedHandle token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()));
    sim::FailCall("CloseHandle", 1, ERROR_ACCESS_DENIED);
    SetLastError(ERROR_FILE_NOT_FOUND);
    GetParam().letGo(token);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(sim::Calls("CloseHandle"), 1);
    EXPECT_FALSE(token);
}

const LettingGo kLettingGo[] = {
    {"Reset", [](OwnedHandle& owner) { owner.reset(); }},
    {"Put", [](OwnedHandle& owner) { owner.put(); }},
    {"Assignment", [](OwnedHandle& owner) { owner = OwnedHandle(); }},
    {"End", [](OwnedHandle& owner) { OwnedHandle ending(std::move(owner)); }},
};
INSTANTIATE_TEST_SUITE_P(Ways, OwnersLettingGo, ::testing::ValuesIn(kLettingGo), PrintedName());

}  // namespace
