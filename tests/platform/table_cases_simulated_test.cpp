// A table's cases are judged one by one: what a case leaves held, or a rule of its own that
// never fired, fails that case, whichever case it is, and no case starts where the one before
// left the machine.
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "simulated/environment.h"
#include "simulated/machine.h"
#include "InstallSupport/strings_paths.h"
#include "testbed.h"

namespace {

// Feeds RunCase small lambdas that leak, leave a rule unfired or change the machine, then checks
// what is reported and what the next lambda meets. Arrange gives TABLE_CASE a known value, which
// marks a freshly arranged machine. The leak and rule tests run two cases through FailuresOf,
// which returns the failure texts, and search them with Holds. The last test calls RunCase
// directly, so its expectations fail it in the ordinary way.
class TableCases : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        sim::env::Set(u"TABLE_CASE", u"arranged");
    }

    // The messages of the failures the two cases report, intercepted so that this test can
    // judge them.
    template <class First, class Second>
    std::vector<std::string> FailuresOf(First first, Second second) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            RunCase("the first case", first);
            RunCase("the second case", second);
        }
        // The inner block has ended by now, so the reporter is gone and failures from here on
        // count against the running test again.
        std::vector<std::string> messages;
        for (int i = 0; i < failures.size(); ++i)
            messages.push_back(failures.GetTestPartResult(i).message());
        return messages;
    }

    static bool Holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(TableCases, ALeakInTheFirstCaseFailsThatCase) {
    // Both cases allocate the same string; only the second releases it, so the release alone
    // decides which one fails.
    const auto failures = FailuresOf([] { AllocateString(4); },
                                     [] {
                                         WCHAR* text = AllocateString(4);
                                         ReleaseString(text);
                                     });
    // An assertion, not an expectation: with an empty list, failures[0] below would read past the
    // end.
    ASSERT_EQ(failures.size(), 1u) << "only the first case leaked";
    const std::string& message = failures[0];
    EXPECT_TRUE(Holds(message, "the account \"heap\" is at 1")) << message;
    EXPECT_TRUE(Holds(message, "the first case")) << message;
    EXPECT_FALSE(Holds(message, "the second case")) << message;
}

TEST_F(TableCases, ARuleThatNeverFiredInTheFirstCaseFailsThatCase) {
    // The rule is the same in both cases, and only the second makes the Sleep call it waits for.
    const auto failures = FailuresOf([] { sim::FailCall("Sleep", 1); },
                                     [] {
                                         sim::FailCall("Sleep", 1);
                                         Sleep(1);
                                     });
    ASSERT_EQ(failures.size(), 1u) << "only the first case's rule never fired";
    const std::string& message = failures[0];
    EXPECT_TRUE(Holds(message, "FailCall(\"Sleep\", 1) never fired")) << message;
    EXPECT_TRUE(Holds(message, "the first case")) << message;
}

TEST_F(TableCases, EachCaseStartsOnTheMachineTheFixtureArranges) {
    // Changed before any case runs, so the first case too must be arranged afresh to read
    // "arranged".
    sim::env::Set(u"TABLE_CASE", u"changed by the test");
    RunCase("the first case", [] {
        EXPECT_EQ(sim::env::Get(u"TABLE_CASE"), std::u16string(u"arranged"));
        sim::env::Set(u"TABLE_CASE", u"changed by the first case");
        sim::fs::Write(u"C:\\first.txt", "left behind");
    });
    RunCase("the second case", [] {
        EXPECT_EQ(sim::env::Get(u"TABLE_CASE"), std::u16string(u"arranged"));
        EXPECT_FALSE(sim::fs::Exists(u"C:\\first.txt"));
    });
    EXPECT_EQ(sim::env::Get(u"TABLE_CASE"), std::u16string(u"arranged"))
        << "after its cases the test goes on on a machine arranged afresh";
}

}  // namespace
