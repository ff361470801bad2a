// The remover under rights other than the installer's. The process runs with a full
// administrator's token (every Wine process does, and the simulated one is set up so), and
// the standard user's side is taken by a thread that impersonates a restricted copy of that
// token in which the Administrators group is kept for denial only.
#include "program_runs.h"
#include "shortcut_fixture.h"
#include "standard_user_thread.h"

namespace {

class RemovalRights : public AdministratorProcessTest {
protected:
    void Arrange() override {
        AdministratorProcessTest::Arrange();
        if (FailedFatally()) return;
        WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                              "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    }
    static WideString LinkIn(const WideString& programs) {
        return ProductIn(programs) + TEXT("\\Help\\TALVO Help 18.2.lnk");
    }
};

TEST_F(RemovalRights, TheRestrictedThreadIsAStandardUserWithTheUsersOwnFolder) {
    StandardUserThread standard;
    EXPECT_EQ(IsUserAdmin(), 0);
    EXPECT_EQ(ProgramsFolder(), userPrograms_);
}

TEST_F(RemovalRights, InstalledAsAnAdministratorRemovedAsAStandardUserNothingGoes) {
    Install();
    ASSERT_TRUE(testbed::Exists(LinkIn(commonPrograms_)));
    {
        StandardUserThread standard;
        Remove();
    }
    EXPECT_TRUE(testbed::Exists(LinkIn(commonPrograms_)));
    EXPECT_FALSE(testbed::Exists(ProductIn(userPrograms_)));
    Remove();  // with the installer's rights
    EXPECT_FALSE(testbed::Exists(ProductIn(commonPrograms_)));
}

TEST_F(RemovalRights, InstalledAsAStandardUserRemovedAsAnAdministratorNothingGoes) {
    {
        StandardUserThread standard;
        Install();
    }
    ASSERT_TRUE(testbed::Exists(LinkIn(userPrograms_)));
    Remove();
    EXPECT_TRUE(testbed::Exists(LinkIn(userPrograms_)));
    EXPECT_FALSE(testbed::Exists(ProductIn(commonPrograms_)));
    {
        StandardUserThread standard;
        Remove();
    }
    EXPECT_FALSE(testbed::Exists(ProductIn(userPrograms_)));
}

}  // namespace
