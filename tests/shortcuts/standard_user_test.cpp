// The standard user's branch: the calling thread impersonates the process's own token with
// BUILTIN\Administrators kept for denial only, as CreateRestrictedToken makes it (which is
// also what an administrator's token is when the program is not elevated).
#include <optional>

#include "program_runs.h"
#include "shortcut_fixture.h"
#include "standard_user_thread.h"
#include "link_fields.h"

namespace {

class StandardUser : public AdministratorProcessTest {
protected:
    void TakeDown() override {
        Revert();
        AdministratorProcessTest::TakeDown();
    }

    void ImpersonateStandardUser() { standardUser_.emplace(); }
    void Revert() { standardUser_.reset(); }

private:
    std::optional<StandardUserThread> standardUser_;
};

TEST_F(StandardUser, FailsTheAdministratorTestAndGetsTheirOwnProgramsFolder) {
    ImpersonateStandardUser();
    EXPECT_EQ(IsUserAdmin(), 0);
    EXPECT_EQ(ProgramsFolder(), userPrograms_);
    Revert();
    EXPECT_EQ(IsUserAdmin(), 1);
    EXPECT_EQ(ProgramsFolder(), commonPrograms_);
    EXPECT_NE(userPrograms_, commonPrograms_);
}

TEST_F(StandardUser, GetsTheHelpLinkInTheirOwnProgramsFolder) {
    WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                          "\" startMenuShortcutAppendRevision=\"R\"/>");
    ImpersonateStandardUser();
    WCHAR line[] = TEXT("AddHelpShortcut.exe");
    EXPECT_EQ(Install(line), 0);
    Revert();
    WideString help = TEXT("\\") + Product() + TEXT("\\Help");
    EXPECT_EQ(testbed::List(userPrograms_ + help),
              std::vector<WideString>{TEXT("TALVO Help R.lnk")});
    EXPECT_FALSE(testbed::Exists(commonPrograms_ + help));
    LinkFields fields;
    ASSERT_TRUE(LoadLink(userPrograms_ + help + TEXT("\\TALVO Help R.lnk"), fields));
    EXPECT_EQ(fields.path, Root() + TEXT("\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"));
    EXPECT_EQ(fields.description, TEXT("TALVO Help"));
}

}  // namespace
