// What the library's operations tell the observer of the run they work for: the folders a
// chain created, the failure that kept a folder from being created, the step that failed the
// administrator test. And nothing, at no cost, for a silent run.
#include <string>
#include <vector>

#include "simulated/machine.h"
#include "InstallSupportPrivate/administrator_test.h"
#include "InstallSupportPrivate/directory_creation.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupport/strings_paths.h"
#include "testbed.h"

namespace {

// The list sits behind a function because the observer is a plain function without captures; it
// outlives a test, so whoever expects exact contents must start from an empty one.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Flattens a report to one line: the event's number, then the path if there is one, then the call
// with its code. A failing AccessCheck without a path becomes the number of PlatformFailure
// followed by " AccessCheck 1314".
void Record(void*, const OperationReport& report) {
    std::string text = std::to_string(static_cast<int>(report.event));
    if (report.path) text += " " + sim::Utf8(report.path);
    if (report.call) text += std::string(" ") + report.call + " " + std::to_string(report.code);
    Heard().push_back(text);
}

const std::string kCreated = std::to_string(static_cast<int>(OperationEvent::FolderCreated));
const std::string kFailed = std::to_string(static_cast<int>(OperationEvent::PlatformFailure));

class OperationEvents : public PlatformTest {
protected:
    // Entries of an earlier test would otherwise still stand in the shared list and break the
    // comparisons with whole vectors.
    void Arrange() override {
        PlatformTest::Arrange();
        Heard().clear();
    }

    OperationRun run_{OperationObserver{Record}};
};

TEST_F(OperationEvents, AChainTellsOfEachFolderItCreatedAndOfTheDeepestFailure) {
    sim::fs::MakeDirectories(u"C:\\A");
    CreateDirectoryChain(run_, u"C:\\A\\B\\C");
    // C:\A existed beforehand and is not told; the two new folders come parent first.
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{kCreated + " C:\\A\\B", kCreated + " C:\\A\\B\\C"}));

    Heard().clear();
    CreateDirectoryChain(run_, u"C:\\A\\B\\C");
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "folders that exist are no failure";

    Heard().clear();
    // D cannot be created below A, so E has no parent either: two folders are missing, yet one
    // report is expected.
    sim::fs::DenyWrites(u"C:\\A");
    CreateDirectoryChain(run_, u"C:\\A\\D\\E");
    ASSERT_EQ(Heard().size(), 1u) << "the parent's failure is the deepest one's reason";
    // A match at position 0 means the call follows the event's number directly, so this report
    // carries no path. The code is only required not to be 0.
    EXPECT_EQ(Heard()[0].rfind(kFailed + " CreateDirectoryW ", 0), 0u) << Heard()[0];
    EXPECT_NE(Heard()[0], kFailed + " CreateDirectoryW 0");
}

TEST_F(OperationEvents, TheFailingStepOfTheAdministratorTestIsNamedWithItsError) {
    struct Step {
        const char* api;
        // Tells apart two steps that use the same call: LocalAlloc fails once at its first use and
        // once at its second.
        int nth;
        const char* reported;  // the call the failure shows in
    } steps[] = {
        {"OpenThreadToken", 1, "OpenThreadToken"},
        {"OpenProcessToken", 1, "OpenProcessToken"},
        {"DuplicateToken", 1, "DuplicateToken"},
        {"AllocateAndInitializeSid", 1, "AllocateAndInitializeSid"},
        {"LocalAlloc", 1, "LocalAlloc"},
        {"InitializeSecurityDescriptor", 1, "InitializeSecurityDescriptor"},
        {"LocalAlloc", 2, "LocalAlloc"},
        {"InitializeAcl", 1, "InitializeAcl"},
        {"AddAccessAllowedAce", 1, "AddAccessAllowedAce"},
        {"SetSecurityDescriptorDacl", 1, "SetSecurityDescriptorDacl"},
        {"AccessCheck", 1, "AccessCheck"},
    };
    // The expected text below spells this number out, so both have to change together.
    constexpr DWORD kError = 1314;
    for (const Step& step : steps) {
        RunCase(std::string(step.api) + " #" + std::to_string(step.nth), [&] {
            // With these rights the undisturbed test answers 1, as checked after the loop, so -1
            // can only come from the injected failure.
            sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
            sim::FailCall(step.api, step.nth, kError);
            EXPECT_EQ(TestUserAdmin(run_), -1);
            EXPECT_EQ(Heard(), (std::vector<std::string>{kFailed + " " + step.reported + " 1314"}));
        });
    }
    sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
    EXPECT_EQ(TestUserAdmin(run_), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "a test that succeeds tells nothing";
}

TEST_F(OperationEvents, ASilentRunIsToldNothingAndNothingIsDoneForIt) {
    int unobserved = 0;
    RunCase("a silent run", [&] {
        // Built without an observer, unlike the fixture's run.
        OperationRun silent;
        sim::fs::MakeDirectories(u"C:\\A");
        CreateDirectoryChain(silent, u"C:\\A\\B");
        EXPECT_TRUE(sim::fs::IsDirectory(u"C:\\A\\B"));
        EXPECT_EQ(Heard(), std::vector<std::string>{});
        // Baseline of the calls made without an observer; the next case repeats the same
        // arrangement, so the observer alone accounts for the one extra call.
        unobserved = sim::Calls("PathRemoveBackslashW");
    });
    RunCase("an observed run", [&] {
        sim::fs::MakeDirectories(u"C:\\A");
        CreateDirectoryChain(run_, u"C:\\A\\B");
        EXPECT_EQ(Heard(), (std::vector<std::string>{kCreated + " C:\\A\\B"}));
        EXPECT_EQ(sim::Calls("PathRemoveBackslashW"), unobserved + 1)
            << "the path shown is made only for an observed run";
    });
}

}  // namespace
