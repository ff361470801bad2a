// A release information file that another holder keeps to itself for the whole run (opened
// without sharing; here the test holds it, which the programs' open meets as it would meet
// another process's): after about a second of trying again it is unreadable, not empty. The
// installer writes nothing, and the remover composes nothing, its search by target alone
// taking this installation's links away.
#include "program_runs.h"
#include "shortcut_fixture.h"

namespace {

class HeldReleaseFileForTheRun : public AdministratorProcessTest {
protected:
    void TakeDown() override {
        Let();
        AdministratorProcessTest::TakeDown();
    }

    static std::string Release(const char* revision) {
        return "<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
               "\" startMenuShortcutAppendRevision=\"" + revision + "\"/>";
    }
    WideString Link(const WCHAR* revision) const {
        return ProductIn(commonPrograms_) + TEXT("\\Help\\TALVO Help ") + revision + TEXT(".lnk");
    }

    void Hold() {
        held_ = CreateFileW(InstallationFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void Let() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(HeldReleaseFileForTheRun, TheInstallerWritesNothing) {
    WriteInstallationFile(Release("18.2"));
    const auto programs = testbed::Tree(commonPrograms_);
    ASSERT_NO_FATAL_FAILURE(Hold());
    EXPECT_EQ(Install(), 0);
    Let();
    // Taken as empty, the values would have had the link of no values written.
    EXPECT_EQ(testbed::Tree(commonPrograms_), programs);
    EXPECT_EQ(testbed::ReadBytes(InstallationFile()), Release("18.2"));
}

// This installation's link of an earlier revision lies where the search finds it; where the
// release information composes the link now lies a file of the link's name that does not load
// (a save of its own that did not finish), which only the composition takes away.
TEST_F(HeldReleaseFileForTheRun, TheRemoverComposesNothingAndItsSearchStillRuns) {
    WriteInstallationFile(Release("18.1"));
    EXPECT_EQ(Install(), 0);
    ASSERT_TRUE(testbed::Exists(Link(TEXT("18.1"))));
    WriteInstallationFile(Release("18.2"));
    testbed::WriteBytes(Link(TEXT("18.2")), "half written");

    ASSERT_NO_FATAL_FAILURE(Hold());
    EXPECT_EQ(Remove(), 0);
    Let();
    EXPECT_FALSE(testbed::Exists(Link(TEXT("18.1"))));
    EXPECT_EQ(testbed::ReadBytes(Link(TEXT("18.2"))), "half written");
}

}  // namespace
