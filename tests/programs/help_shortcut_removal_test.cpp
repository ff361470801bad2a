// The remover's work, run in the test program: what the installer's work put in the Start
// Menu goes again, with the folders it leaves empty, and only that.
#include "program_runs.h"
#include "shortcut_fixture.h"

namespace {

class HelpShortcutRemoval : public ShortcutTest {
protected:
    static int Remove() {
        WCHAR arguments[] = TEXT("/uninstall \\..\\..");  // not read
        return ::Remove(arguments);
    }

    WideString ProductFolder() const { return Programs() + TEXT("\\") + Product(); }
    WideString HelpFolder() const { return ProductFolder() + TEXT("\\Help"); }
    void Release(const std::string& revision) {
        WriteInstallationFile("<release startMenuFolderName=\"" + testbed::Narrow(Product()) +
                              "\" startMenuShortcutAppendRevision=\"" + revision + "\"/>");
    }
};

struct RoundTripCase {
    const char* description;
    std::string release;  // relinfo.xml, with @ for the product folder's name
    const WCHAR* link;    // the link the installer writes, below the Programs folder
};

// Installing and then removing leaves the Programs folder exactly as it was.
TEST_F(HelpShortcutRemoval, AfterInstallingAndRemovingTheProgramsFolderIsAsBefore) {
    const RoundTripCase cases[] = {
        {"folder name and revision",
         R"(<r startMenuFolderName="@" startMenuShortcutAppendRevision="18.2"/>)",
         TEXT("\\InstallSupport Test Product\\Help\\TALVO Help 18.2.lnk")},
        // The installer keeps the blank before ".lnk"; the remover finds that link too.
        {"no revision", R"(<r startMenuFolderName="@"/>)",
         TEXT("\\InstallSupport Test Product\\Help\\TALVO Help .lnk")},
        {"no folder name", R"(<r startMenuShortcutAppendRevision="18.2"/>)",
         TEXT("\\Help\\TALVO Help 18.2.lnk")},
        {"neither", "<r/>", TEXT("\\Help\\TALVO Help .lnk")},
        {"folder name of two components",
         R"(<r startMenuFolderName="@\Suite 18" startMenuShortcutAppendRevision="18.2"/>)",
         TEXT("\\InstallSupport Test Product\\Suite 18\\Help\\TALVO Help 18.2.lnk")},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            std::string release = c.release;
            auto at = release.find('@');
            if (at != std::string::npos) release.replace(at, 1, testbed::Narrow(Product()));
            WriteInstallationFile(release);
            auto before = testbed::Tree(Programs());

            EXPECT_EQ(Install(), 0);
            ASSERT_TRUE(testbed::Exists(Programs() + c.link));
            EXPECT_EQ(Remove(), 0);
            EXPECT_EQ(testbed::Tree(Programs()), before);
            EXPECT_TRUE(testbed::IsDirectory(Programs()));
        });
    }
}

TEST_F(HelpShortcutRemoval, AnotherVisibleFileKeepsTheHelpFolderAndSoTheProductFolder) {
    Release("18.2");
    Install();
    testbed::WriteBytes(HelpFolder() + TEXT("\\notes.txt"), "mine");
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(testbed::Tree(ProductFolder()),
              (std::vector<WideString>{TEXT("Help"), TEXT("Help\\notes.txt")}));
}

TEST_F(HelpShortcutRemoval, OtherShortcutsKeepTheProductFolderButNotTheEmptyHelpFolder) {
    Release("18.2");
    Install();
    testbed::WriteBytes(ProductFolder() + TEXT("\\Suite 18.2.lnk"), "L");
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(testbed::Tree(ProductFolder()), std::vector<WideString>{TEXT("Suite 18.2.lnk")});
}

// Without the installation's release information nothing is created in the installation: the
// remover searches, and takes the link the installer wrote for no folder name and no
// revision, while files of the link's name that are no links stay.
TEST_F(HelpShortcutRemoval, AMissingReleaseFileIsNotCreatedAndTheSearchTakesTheLink) {
    testbed::MakeDirectories(Root() + TEXT("\\commonfiles\\globalsettings"));
    EXPECT_EQ(Install(), 0);
    ASSERT_TRUE(testbed::Exists(Programs() + TEXT("\\Help\\TALVO Help .lnk")));
    testbed::WriteBytes(Programs() + TEXT("\\Help\\TALVO Help 1.lnk"), "L");
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(testbed::Exists(InstallationFile()));
    EXPECT_EQ(testbed::Tree(Programs() + TEXT("\\Help")),
              std::vector<WideString>{TEXT("TALVO Help 1.lnk")});
}

// Names from the release information that try to leave the Programs folder remove nothing,
// neither there nor inside it.
TEST_F(HelpShortcutRemoval, AFolderNameThatTriesToLeaveTheProgramsFolderRemovesNothing) {
    WideString startMenu = Programs();
    StripLastComponent(startMenu.data());
    startMenu.resize(WideString(startMenu.c_str()).size() - 1);
    const WideString beside = startMenu + TEXT("\\Escaped");
    const WideString help = startMenu + TEXT("\\Help");
    // The Start Menu outlives a case on Windows, and these folders lie outside what the
    // fixture removes.
    auto removeOutside = [&] {
        testbed::Remove(beside);
        testbed::Remove(help);
    };
    for (const char* name : {"..\\Escaped", "..", "x\\..\\..\\Escaped", "\\..\\Escaped"}) {
        RunCase(name, [&] {
            testbed::MakeDirectories(beside + TEXT("\\Help"));
            testbed::WriteBytes(beside + TEXT("\\Help\\TALVO Help 18.2.lnk"), "L");
            testbed::MakeDirectories(beside + TEXT("\\Empty"));
            testbed::WriteBytes(help + TEXT("\\TALVO Help 18.2.lnk"), "L");
            WriteInstallationFile(std::string(R"(<r startMenuShortcutAppendRevision="18.2" )") +
                                  "startMenuFolderName=\"" + name + "\"/>");
            auto tree = testbed::Tree(startMenu);
            EXPECT_EQ(Remove(), 0);
            EXPECT_EQ(testbed::Tree(startMenu), tree);
            removeOutside();
        });
    }
}

}  // namespace
