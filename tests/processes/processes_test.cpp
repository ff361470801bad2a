// Programs that cannot be started, on the machine at hand.
#include "InstallSupport/processes.h"

#include "testbed.h"

namespace {

// The missing path lies in the test's scratch folder, so a failed start doesn't depend on what the
// machine has installed.
class MissingPrograms : public PlatformTest {
protected:
    WideString Missing() const { return testbed::Scratch() + TEXT("\\no-such-program.exe"); }
};

TEST_F(MissingPrograms, TheHiddenOperationsGiveMinusOne) {
    // Quotes keep the path one token even if the scratch folder's name holds blanks; /x is then a
    // separate argument.
    WideString commandLine = TEXT("\"") + Missing() + TEXT("\" /x");
    EXPECT_EQ(RunHiddenAndWait(commandLine.c_str()), -1);
    EXPECT_EQ(RunHiddenNoWait(commandLine.c_str()), -1);
    // The bare path, unquoted and without arguments, must fail with the same -1.
    EXPECT_EQ(RunHiddenAndWait(Missing().c_str()), -1);
    EXPECT_EQ(RunHiddenNoWait(Missing().c_str()), -1);
}

TEST_F(MissingPrograms, RunProgramWithTimeoutReturnsAtOnce) {
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunProgramWithTimeout(Missing().c_str(), nullptr, SW_HIDE, 0), 0);
    // The tick count moves in steps of roughly 10 to 16 ms, far below this bound of 1000 ms.
    EXPECT_LT(GetTickCount64() - start, 1000u);  // no reading, no sleep
}

// Failure is 0 here, not the -1 of the hidden operations, so callers can't share one check.
TEST_F(MissingPrograms, TheShellOperationsGiveZero) {
    EXPECT_EQ(ShellExecuteAndWait(Missing().c_str(), nullptr, SW_HIDE), 0);
    EXPECT_EQ(ShellOpen(Missing().c_str(), TEXT("x"), SW_HIDE), 0);
}

}  // namespace
