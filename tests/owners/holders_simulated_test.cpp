// The holders let go of what they held when they are given something else.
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

}  // namespace
