// The holders let go of what they held when they are given something else, and never of
// what holds nothing.
#include "simulated/machine.h"
#include "support/internal/holders.h"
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
        OwnedHandle handle(empty);
        EXPECT_FALSE(handle);
        handle.put();
        handle.reset(empty);
    }
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        OwnedKey key(root);
        key.reset(root);
        ASSERT_EQ(RegOpenKeyW(root, nullptr, key.put()), ERROR_SUCCESS);
        EXPECT_EQ(key.get(), root);
    }
    EXPECT_EQ(sim::Calls("CloseHandle"), 0);
    EXPECT_EQ(sim::Calls("RegCloseKey"), 0);
}

}  // namespace
