// The remover's work where only the simulation can take the machine: the order of its steps,
// rights other than the installer's, and steps that fail.
#include "InstallSupportProgramInterface/system_folders.h"
#include "program_runs.h"
#include "case_names.h"
#include "shortcut_fixture.h"
#include "simulated/com_objects.h"
#include "simulated/machine.h"
#include "simulated/tokens.h"

namespace {

using sim::tokens::Rights;

class HelpShortcutRemovalFaults : public ShortcutTest {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        WriteInstallationFile("<r startMenuFolderName=\"" +
                              testbed::Narrow(ShortcutTest::Product()) +
                              "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    }
    static std::u16string Product(const char16_t* programs) {
        return std::u16string(programs) + u"\\" + ShortcutTest::Product();
    }
    static std::u16string Link(const char16_t* programs) {
        return Product(programs) + u"\\Help\\TALVO Help 18.2.lnk";
    }
};

// The release information read once, opening the file and the installation root to compare
// where they lie; then the Programs folder held and the product and Help folders opened below
// it, the link opened in the Help folder and deleted through its handle, then the Help folder
// and the product folder, each listed by the shell, opened for its deletion relative to the
// folder above it (held since the first open) and deleted through that handle.
TEST_F(HelpShortcutRemovalFaults, TheStepsComeInTheirOrder) {
    sim::fs::Write(Link(sim::shell::kUserPrograms), "");
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(sim::CallsAmong({"CreateFileW", "NtCreateFile", "SetFileInformationByHandle",
                               "IShellFolder::EnumObjects", "DeleteFileW", "_wrmdir"}),
              (std::vector<std::string>{
                  // both values; the Programs folder, held
                  "CreateFileW", "CreateFileW", "CreateFileW",
                  // the product and Help folders held; the link opened and deleted
                  "NtCreateFile", "NtCreateFile", "NtCreateFile", "SetFileInformationByHandle",
                  // the Help folder, then the product folder: each listed, opened for its
                  // deletion, deleted
                  "IShellFolder::EnumObjects", "NtCreateFile", "SetFileInformationByHandle",
                  "IShellFolder::EnumObjects", "NtCreateFile", "SetFileInformationByHandle"}));
    EXPECT_FALSE(sim::fs::Exists(Product(sim::shell::kUserPrograms)));
}

// The link and both folders go in one run that runs the administrator test once and takes
// the Programs folder once: from the shell's second answer on, the Programs folders lie
// elsewhere, with a link and folders of the same names, and those are not touched.
TEST_F(HelpShortcutRemovalFaults, OneRunAsksForTheProgramsFolderOnce) {
    const std::u16string elsewhere = u"C:\\Elsewhere\\Start Menu\\Programs";
    for (Rights rights : {Rights::ElevatedAdministrator, Rights::StandardUser}) {
        RunCase(rights == Rights::StandardUser ? "standard user" : "elevated", [&] {
            sim::tokens::SetProcessRights(rights);
            const char16_t* programs = rights == Rights::StandardUser ? sim::shell::kUserPrograms
                                                                      : sim::shell::kCommonPrograms;
            sim::fs::Write(Link(programs), "");
            sim::fs::Write(Link(elsewhere.c_str()), "L");
            const int checks = sim::Calls("AccessCheck");
            // Whether the shell is asked again at all (for the system's folders) is not this
            // test's concern.
            sim::BeforeCall("SHGetSpecialFolderPathW", sim::Calls("SHGetSpecialFolderPathW") + 2,
                            [&] {
                                sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, elsewhere);
                                sim::shell::SetSpecialFolder(CSIDL_COMMON_PROGRAMS, elsewhere);
                            })
                .MayNotFire();
            EXPECT_EQ(Remove(), 0);
            EXPECT_FALSE(sim::fs::Exists(Product(programs)));
            EXPECT_EQ(sim::fs::Read(Link(elsewhere.c_str())), "L");
            EXPECT_EQ(sim::Calls("AccessCheck") - checks, 1);
        });
    }
}

// The shell is asked for each of the system's folders once in a run, the Programs folder the
// run took among them (one request for each), and they are still what a folder is judged by: a
// product folder that the shell names as one of them stays, its Help folder goes.
TEST_F(HelpShortcutRemovalFaults, OneRunAsksTheShellForEachOfItsFoldersOnce) {
    struct Case {
        const char* description;
        Rights rights;
        int namedAsSystemFolder;  // the CSIDL the product folder is given as, or 0
    };
    const Case cases[] = {
        {"elevated", Rights::ElevatedAdministrator, 0},
        {"standard user", Rights::StandardUser, 0},
        {"elevated, the product folder a Startup folder", Rights::ElevatedAdministrator,
         CSIDL_COMMON_STARTUP},
        {"standard user, the product folder the other Programs folder", Rights::StandardUser,
         CSIDL_COMMON_PROGRAMS},
    };
    for (const Case& c : cases) {
        RunCase(c.description, [&] {
            sim::tokens::SetProcessRights(c.rights);
            const char16_t* programs = c.rights == Rights::StandardUser
                                           ? sim::shell::kUserPrograms
                                           : sim::shell::kCommonPrograms;
            sim::fs::Write(Link(programs), "");
            if (c.namedAsSystemFolder)
                sim::shell::SetSpecialFolder(c.namedAsSystemFolder, Product(programs));
            const int asked = sim::Calls("SHGetSpecialFolderPathW");
            EXPECT_EQ(Remove(), 0);
            EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW") - asked,
                      static_cast<int>(SystemFolders::kCount));
            EXPECT_FALSE(sim::fs::Exists(Product(programs) + u"\\Help"));
            EXPECT_EQ(sim::fs::IsDirectory(Product(programs)), c.namedAsSystemFolder != 0);
        });
    }
}

// Both folder checks run inside the program's own COM initialisation: each check's own is
// then a nested one, which does not start and end the apartment.
TEST_F(HelpShortcutRemovalFaults, TheFolderChecksRunWithinOneComInitialisation) {
    Install();
    std::vector<int> depths;
    sim::BeforeCall("IShellFolder::EnumObjects", 0,
                    [&] { depths.push_back(sim::ComInitializationDepth()); });
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(sim::fs::Exists(Product(sim::shell::kUserPrograms)));
    EXPECT_EQ(depths, (std::vector<int>{2, 2}));
    EXPECT_EQ(sim::ComInitializationDepth(), 0);
}

// The shell's desktop is set up once for both folder checks: the desktop object, the desktop
// folder and the allocator obtained by the first listing serve the second too.
TEST_F(HelpShortcutRemovalFaults, TheFolderChecksShareOneDesktop) {
    Install();
    const char* setup[] = {"CoInitialize", "SHGetDesktopFolder", "SHGetMalloc",
                           "IShellFolder::EnumObjects", "CoUninitialize"};
    std::vector<int> before;
    for (const char* call : setup) before.push_back(sim::Calls(call));
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(sim::fs::Exists(Product(sim::shell::kUserPrograms)));
    std::vector<int> made;
    for (std::size_t i = 0; i < std::size(setup); ++i)
        made.push_back(sim::Calls(setup[i]) - before[i]);
    // The program's own initialisation and the desktop's, each ended once; two listings.
    EXPECT_EQ(made, (std::vector<int>{2, 1, 1, 2, 2}));
}

struct RightsCase {
    const char* description;
    Rights installer;
    Rights remover;
    const char16_t* installed;  // the Programs folder the installer used
};

TEST_F(HelpShortcutRemovalFaults, OtherRightsThanTheInstallersLookElsewhereAndRemoveNothing) {
    const RightsCase cases[] = {
        {"installed elevated, removed as a standard user", Rights::ElevatedAdministrator,
         Rights::StandardUser, sim::shell::kCommonPrograms},
        {"installed as a standard user, removed elevated", Rights::StandardUser,
         Rights::ElevatedAdministrator, sim::shell::kUserPrograms},
        {"installed elevated, removed not elevated", Rights::ElevatedAdministrator,
         Rights::FilteredAdministrator, sim::shell::kCommonPrograms},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            sim::tokens::SetProcessRights(c.installer);
            Install();
            ASSERT_TRUE(sim::fs::Exists(Link(c.installed)));
            sim::tokens::SetProcessRights(c.remover);
            EXPECT_EQ(Remove(), 0);
            EXPECT_TRUE(sim::fs::Exists(Link(c.installed)));
            // With the installer's rights again, it all goes.
            sim::tokens::SetProcessRights(c.installer);
            EXPECT_EQ(Remove(), 0);
            EXPECT_FALSE(sim::fs::Exists(Product(c.installed)));
        });
    }
}

// No step is skipped because an earlier one failed.
TEST_F(HelpShortcutRemovalFaults, AFailingStepLeavesTheLaterStepsToRun) {
    Install();
    sim::FailCall("SetFileInformationByHandle", 1);  // the link's deletion
    EXPECT_EQ(Remove(), 0);
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    // The Help folder, kept for its link, then the product folder, which the shell sees as
    // empty and which stays for its Help folder.
    EXPECT_EQ(sim::CallsAmong({"IShellFolder::EnumObjects", "SetFileInformationByHandle"}),
              (std::vector<std::string>{"SetFileInformationByHandle", "IShellFolder::EnumObjects",
                                        "IShellFolder::EnumObjects",
                                        "SetFileInformationByHandle"}));
    EXPECT_TRUE(sim::fs::IsDirectory(Product(sim::shell::kUserPrograms)));
}

TEST_F(HelpShortcutRemovalFaults, AFailingHelpFolderCheckStillLetsTheProductFolderBeChecked) {
    Install();
    sim::FailCall("IShellFolder::EnumObjects", 1, ERROR_ACCESS_DENIED);  // the Help folder's
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    EXPECT_TRUE(sim::fs::IsDirectory(Product(sim::shell::kUserPrograms) + u"\\Help"));
    EXPECT_EQ(sim::Calls("IShellFolder::EnumObjects"), 2);
}

TEST_F(HelpShortcutRemovalFaults, ANameOfTheReleaseInformationThatDoesNotFitRemovesNothing) {
    // Programs folder, backslash and name past 519 characters.
    std::u16string name(200, u'n');
    name += u"\\" + std::u16string(200, u'n') + u"\\" + std::u16string(100, u'n');
    std::u16string product = std::u16string(sim::shell::kUserPrograms) + u"\\" + name;
    sim::fs::MakeDirectories(product);
    WriteInstallationFile("<r startMenuFolderName=\"" + sim::Utf8(name) + "\"/>");
    EXPECT_EQ(Remove(), 0);
    EXPECT_TRUE(sim::fs::IsDirectory(product));
}

}  // namespace

namespace {

const std::u16string kViewer =
    u"C:\\Talvo Suite\\root\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";

// A link of this installation, as its installer writes it.
void LayOwnLink(const std::u16string& file) {
    sim::shell::Link link;
    link.path = kViewer;
    link.pathAsGiven = u"\"" + kViewer + u"\"";
    ASSERT_TRUE(sim::shell::WriteLink(file, link));
}

// A folder that is a reparse point (a junction, a mount point, a symbolic link) is not
// entered: what lies behind it lies somewhere else, and nothing there is deleted, not even a
// link of this installation.
TEST_F(HelpShortcutRemovalFaults, TheSearchEntersNoReparsePoint) {
    const std::u16string junction = std::u16string(sim::shell::kUserPrograms) + u"\\Elsewhere";
    const std::u16string behind = junction + u"\\Help\\TALVO Help 18.1.lnk";
    LayOwnLink(behind);
    sim::fs::SetAttributes(junction, FILE_ATTRIBUTE_REPARSE_POINT);
    const std::u16string plain =
        std::u16string(sim::shell::kUserPrograms) + u"\\Plain\\Help\\TALVO Help 18.1.lnk";
    LayOwnLink(plain);
    EXPECT_EQ(Remove(), 0);
    EXPECT_TRUE(sim::shell::ReadLink(behind));
    EXPECT_FALSE(sim::fs::Exists(std::u16string(sim::shell::kUserPrograms) + u"\\Plain"));
}

struct BoundCase {
    const char* description;
    std::size_t linkLength;  // of the link's whole path
    bool found;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.description; }

class HelpLinkSearchBound : public HelpShortcutRemovalFaults,
                            public ::testing::WithParamInterface<BoundCase> {};

// The search enters only folders that a link path of the composition's greatest length
// (MAX_PATH - 1 characters) can reach, as the installer writes them: one character more and
// the link, which the installer could not have written, is not looked at.
TEST_P(HelpLinkSearchBound, ALinkIsFoundOnlyWithinTheLongestComposition) {
    const std::u16string programs(sim::shell::kUserPrograms);
    const std::u16string tail = u"\\Help\\TALVO Help 1.lnk";
    ASSERT_GT(GetParam().linkLength, programs.size() + 1 + tail.size());
    const std::size_t nameLength = GetParam().linkLength - programs.size() - 1 - tail.size();
    const std::u16string link = programs + u"\\" + std::u16string(nameLength, u'n') + tail;
    ASSERT_EQ(link.size(), GetParam().linkLength);
    LayOwnLink(link);
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(sim::fs::Exists(link), !GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HelpLinkSearchBound,
                         ::testing::Values(BoundCase{"longest", MAX_PATH - 1, true},
                                           BoundCase{"one longer", MAX_PATH, false}),
                         DescriptionName());

}  // namespace
