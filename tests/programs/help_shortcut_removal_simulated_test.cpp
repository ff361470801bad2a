// The remover's work where only the simulation can take the machine: the order of its steps,
// rights other than the installer's, and steps that fail.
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

// The release information judged, the folder name (query and fill), the revision (query and
// fill), each read opening the file and the installation root to compare where they lie; the
// link plain and in quotes, then the Help folder, then the product folder (and whether it
// went). Each of the three is first opened as itself, and the Programs folder with it, to see
// where it lies.
TEST_F(HelpShortcutRemovalFaults, TheStepsComeInTheirOrder) {
    sim::fs::Write(Link(sim::shell::kUserPrograms), "L");
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(
        sim::CallsAmong({"CreateFileW", "DeleteFileW", "PathFileExistsW", "_wrmdir"}),
        (std::vector<std::string>{
            "CreateFileW",    "CreateFileW",                                    // judged
            "CreateFileW",    "CreateFileW", "CreateFileW",     "CreateFileW",  // the folder name
            "CreateFileW",    "CreateFileW", "CreateFileW",     "CreateFileW",  // the revision
            "CreateFileW",    "CreateFileW", "DeleteFileW",     "DeleteFileW",  // the link
            "CreateFileW",    "CreateFileW", "PathFileExistsW", "_wrmdir",      // Help
            "CreateFileW",    "CreateFileW", "PathFileExistsW", "_wrmdir",      // the product
            "PathFileExistsW"}));
    EXPECT_FALSE(sim::fs::Exists(Product(sim::shell::kUserPrograms)));
}

// The link and both folders go in one run that runs the administrator test and asks the
// shell for the Programs folder once, for every kind of rights.
TEST_F(HelpShortcutRemovalFaults, OneRunAsksForTheProgramsFolderOnce) {
    for (Rights rights : {Rights::ElevatedAdministrator, Rights::StandardUser}) {
        RunCase(rights == Rights::StandardUser ? "standard user" : "elevated", [&] {
            sim::tokens::SetProcessRights(rights);
            const char16_t* programs = rights == Rights::StandardUser ? sim::shell::kUserPrograms
                                                                      : sim::shell::kCommonPrograms;
            sim::fs::Write(Link(programs), "L");
            const int checks = sim::Calls("AccessCheck");
            const int folders = sim::Calls("SHGetSpecialFolderPathW");
            EXPECT_EQ(Remove(), 0);
            EXPECT_FALSE(sim::fs::Exists(Product(programs)));
            EXPECT_EQ(sim::Calls("AccessCheck") - checks, 1);
            // The Programs folder once; and for each of the two folders the system's six, which
            // are never removed.
            EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW") - folders, 1 + 2 * 6);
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
    sim::FailCall("DeleteFileW");
    EXPECT_EQ(Remove(), 0);
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    // The Help folder, then the product folder, which stays.
    EXPECT_EQ(sim::CallsAmong({"PathFileExistsW", "IShellFolder::EnumObjects", "_wrmdir"}),
              (std::vector<std::string>{"PathFileExistsW", "IShellFolder::EnumObjects",
                                        "PathFileExistsW", "IShellFolder::EnumObjects", "_wrmdir",
                                        "PathFileExistsW"}));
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
