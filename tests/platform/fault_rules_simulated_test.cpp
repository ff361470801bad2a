// The fault machinery itself: a rule must be able to fire, and one that did not is reported.
#include <gtest/gtest.h>

#include <stdexcept>

#include "simulated/machine.h"
#include "simulated/win32.h"

namespace {

// These cases look at the rules of their own machine and leave none behind.
class FaultRules : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        sim::ForgetUnfiredRules();
    }
    void TearDown() override {
        sim::Reset();
        sim::ForgetUnfiredRules();
    }
};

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

// A table of cases that resets the machine between cases keeps the rules of every case.
TEST_F(FaultRules, AResetKeepsTheRulesThatNeverFiredUntilForgotten) {
    sim::FailCall("Sleep", 1);
    sim::Reset();
    Sleep(1);  // another machine: the rule is gone with the old one
    EXPECT_EQ(sim::UnfiredRules(),
              (std::vector<std::string>{"FailCall(\"Sleep\", 1) never fired: Sleep was called 0 time(s)"}));
    sim::ForgetUnfiredRules();
    EXPECT_TRUE(sim::UnfiredRules().empty());
}

}  // namespace
