// The fault machinery itself: a rule must be able to fire, and one that did not is reported.
#include <gtest/gtest.h>

#include <stdexcept>

#include "simulated/machine.h"
#include "simulated/win32.h"

namespace {

// These cases judge the rules of their own machine themselves and leave none behind.
class FaultRules : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    void TearDown() override { sim::Settle(); }
};

// The text of the refusal of a Reset, empty when it did not refuse.
std::string RefusalOfReset() {
    try {
        sim::Reset();
    } catch (const std::logic_error& refused) {
        return refused.what();
    }
    return {};
}

TEST_F(FaultRules, ARuleForACallTheSimulationDoesNotMakeFailsAtOnce) {
    EXPECT_THROW(sim::FailCall("CoCreateInstanse"), std::invalid_argument);
    EXPECT_THROW(sim::BeforeCall("Sleeep", 1, [] {}), std::invalid_argument);
    try {
        sim::FailCall("CoCreateInstanse");
    } catch (const std::invalid_argument& refused) {
        EXPECT_NE(std::string(refused.what()).find("CoCreateInstanse"), std::string::npos);
    }
    EXPECT_NO_THROW(sim::FailCall("CoCreateInstance").MayNotFire());
    EXPECT_NO_THROW(sim::FailCall("IShellLinkW::SetPath").MayNotFire());
}

TEST_F(FaultRules, ARuleThatNeverFiredIsNamedUnlessItMayNotFire) {
    sim::FailCall("Sleep", 2);
    sim::BeforeCall("GetTickCount", 0, [] {});
    sim::FailCall("GetTickCount64").MayNotFire();
    Sleep(1);
    EXPECT_EQ(sim::UnfiredRules(),
              (std::vector<std::string>{
                  "FailCall(\"Sleep\", 2) never fired: Sleep was called 1 time(s)",
                  "BeforeCall(\"GetTickCount\", 0) never fired: GetTickCount was called 0 time(s)",
              }));
    Sleep(1);
    GetTickCount();
    EXPECT_TRUE(sim::UnfiredRules().empty());
}

// A table of cases that resets the machine between cases cannot lose a case's rules: the
// reset refuses, and the machine keeps them, until they are settled.
TEST_F(FaultRules, AResetKeepsTheRulesThatNeverFiredUntilForgotten) {
    sim::FailCall("Sleep", 2);
    Sleep(1);
    EXPECT_EQ(RefusalOfReset(),
              "sim::Reset() refused: the machine is not settled\n"
              "  FailCall(\"Sleep\", 2) never fired: Sleep was called 1 time(s)");
    Sleep(1);  // the same machine, so the rule fires now
    EXPECT_TRUE(sim::UnfiredRules().empty());
    EXPECT_EQ(RefusalOfReset(), "");

    sim::BeforeCall("Sleep", 1, [] {});
    EXPECT_EQ(sim::Settle(),
              std::vector<std::string>{
                  "BeforeCall(\"Sleep\", 1) never fired: Sleep was called 0 time(s)"});
    EXPECT_TRUE(sim::Unsettled().empty());
    EXPECT_EQ(RefusalOfReset(), "");
}

TEST_F(FaultRules, AResetRefusesToClearWhatIsHeld) {
    auto open = [] {
        return CreateFileW(u"C:\\held", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE file = open();
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RefusalOfReset(),
              "sim::Reset() refused: the machine is not settled\n"
              "  the account \"handle\" is at 1, not 0: what was obtained was "
              "not all given back");
    EXPECT_TRUE(CloseHandle(file)) << "the refused reset left the machine as it was";
    EXPECT_EQ(RefusalOfReset(), "");

    ASSERT_NE(open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(sim::Settle().size(), 1u) << "the handle";
    EXPECT_EQ(RefusalOfReset(), "");
}

}  // namespace
