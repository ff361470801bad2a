// Ending programs by a text in their file name, on the machine at hand. Every program a test
// starts carries a stem of that test's own, so that no other process can match.
#include "InstallSupport/processes.h"

#include <string>
#include <vector>

#include "testbed.h"

namespace {

using testbed::Narrow;

constexpr DWORD kEndWithin = 10000;  // milliseconds a program gets to end when told

class ProcessTermination : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        static int serial = 0;
        stem_ = testbed::Wide("isterm" + std::to_string(GetCurrentProcessId()) + "x" +
                              std::to_string(++serial));
    }

    WideString Stem(const char* before, const char* after) const {
        return testbed::Wide(before) + stem_ + testbed::Wide(after);
    }

    WideString stem_;  // lower-case letters and digits only
};

TEST_F(ProcessTermination, TheTextMatchesWithinTheFileNameCaseByCase) {
    struct Case {
        WideString name;  // below the scratch folder
        bool ends;
    };
    const Case cases[] = {
        {Stem("", "setup.exe"), true},
        {Stem("my", "setup.exe"), true},
        // Names differing from the text in case alone cannot lie side by side: these differ
        // in a letter more.
        {Stem("", "Setupx.exe"), false},
        {Stem("", "SETUPY.EXE"), false},
        {Stem("", "set-up.exe"), false},
        {Stem("", "setup\\tool.exe"), false},  // the folder is not part of the file name
    };
    const WideString text = Stem("", "setup");
    std::vector<HANDLE> started;
    for (const auto& c : cases) {
        HANDLE process = testbed::StartRunningProgram(testbed::Scratch() + TEXT("\\") + c.name);
        ASSERT_NE(process, nullptr) << Narrow(c.name) << ": " << GetLastError();
        started.push_back(process);
    }

    EXPECT_EQ(TerminateProcessesByName(text.c_str()), 1);

    for (std::size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(Narrow(cases[i].name));
        EXPECT_EQ(testbed::EndsWithin(started[i], cases[i].ends ? kEndWithin : 200), cases[i].ends);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(started[i], &code));
        EXPECT_EQ(code, cases[i].ends ? 0u : DWORD{STILL_ACTIVE});
    }
}

// No match, or the empty text (part of every name), ends nothing and gives 1.
TEST_F(ProcessTermination, WithoutAMatchNothingEnds) {
    const struct {
        const char* what;
        bool stem;          // the test's stem with "setup", which no program has
        const WCHAR* text;  // otherwise
    } cases[] = {{"no match", true, nullptr}, {"empty", false, TEXT("")}, {"null", false, nullptr}};
    for (const auto& c : cases) {
        RunCase(c.what, [&] {
            HANDLE process = testbed::StartRunningProgram(testbed::Scratch() + TEXT("\\") +
                                                          Stem("", "other.exe"));
            ASSERT_NE(process, nullptr) << GetLastError();
            const WideString missing = Stem("", "setup");
            const WCHAR* text = c.stem ? missing.c_str() : c.text;
            EXPECT_EQ(TerminateProcessesByName(text), 1);
            EXPECT_FALSE(testbed::EndsWithin(process, 200));
        });
    }
}

}  // namespace
