// The remover under rights other than the installer's. The process runs with a full
// administrator's token (every Wine process does, and the simulated one is set up so), and
// the standard user's side is taken by a thread that impersonates a restricted copy of that
// token in which the Administrators group is kept for denial only.
#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "shortcut_fixture.h"

namespace {

class RemovalRights : public ShortcutTest {
protected:
    void SetUp() override {
        ShortcutTest::SetUp();
#ifndef _WIN32
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
#endif
        ASSERT_EQ(IsUserAdmin(), 1) << "the process is expected to run as an administrator";
        common_ = SpecialFolder(CSIDL_COMMON_PROGRAMS);
        user_ = SpecialFolder(CSIDL_PROGRAMS);
        ASSERT_NE(common_, user_);
        CleanBoth();
        WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                              "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    }
    void TearDown() override {
        CleanBoth();
        ShortcutTest::TearDown();
    }
    void CleanBoth() {
        for (const auto& programs : {common_, user_}) testbed::Remove(ProductIn(programs));
    }
    static WideString ProductIn(const WideString& programs) {
        return programs + TEXT("\\") + Product();
    }
    static WideString LinkIn(const WideString& programs) {
        return ProductIn(programs) + TEXT("\\Help\\TALVO Help 18.2.lnk");
    }
    static void Install() { AddHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL); }
    static void Remove() { RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL); }

    WideString common_, user_;
};

TEST_F(RemovalRights, TheRestrictedThreadIsAStandardUserWithTheUsersOwnFolder) {
    StandardUserThread standard;
    EXPECT_EQ(IsUserAdmin(), 0);
    EXPECT_EQ(ProgramsFolder(), user_);
}

TEST_F(RemovalRights, InstalledAsAnAdministratorRemovedAsAStandardUserNothingGoes) {
    Install();
    ASSERT_TRUE(testbed::Exists(LinkIn(common_)));
    {
        StandardUserThread standard;
        Remove();
    }
    EXPECT_TRUE(testbed::Exists(LinkIn(common_)));
    EXPECT_FALSE(testbed::Exists(ProductIn(user_)));
    Remove();  // with the installer's rights
    EXPECT_FALSE(testbed::Exists(ProductIn(common_)));
}

TEST_F(RemovalRights, InstalledAsAStandardUserRemovedAsAnAdministratorNothingGoes) {
    {
        StandardUserThread standard;
        Install();
    }
    ASSERT_TRUE(testbed::Exists(LinkIn(user_)));
    Remove();
    EXPECT_TRUE(testbed::Exists(LinkIn(user_)));
    EXPECT_FALSE(testbed::Exists(ProductIn(common_)));
    {
        StandardUserThread standard;
        Remove();
    }
    EXPECT_FALSE(testbed::Exists(ProductIn(user_)));
}

}  // namespace
