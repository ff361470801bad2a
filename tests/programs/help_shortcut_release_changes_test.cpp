// The pair when the release information changed between the install and the removal, and
// beside the links of other installations: the remover knows this installation's links by
// their target, so it leaves none of them and takes nobody else's, and it writes nothing into
// the installation.
#include "program_runs.h"
#include "case_names.h"
#include "shortcut_fixture.h"

namespace {

using testbed::Narrow;
using testbed::Tree;

class HelpShortcutPairTest : public AdministratorProcessTest {
protected:
    static std::string Release(const std::string& folder, const std::string& revision) {
        return "<releaseInfo startMenuFolderName=\"" + folder +
               "\" startMenuShortcutAppendRevision=\"" + revision + "\"/>";
    }
    void LayRelease() { WriteInstallationFile(Release(Narrow(Product()), "18.2")); }
    // The elevated process's Programs folder, where the programs work.
    WideString Used() const { return commonPrograms_; }
    WideString Link() const {
        return Used() + TEXT("\\") + Product() + TEXT("\\Help\\TALVO Help 18.2.lnk");
    }
    std::vector<std::vector<WideString>> BothPrograms() const {
        return {Tree(commonPrograms_), Tree(userPrograms_)};
    }
};

enum class Change { None, Deleted, Emptied, NoValues, FolderName, Revision, FolderGone };

struct ChangeCase {
    const char* description;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.description; }

class ReleaseChangeTest : public HelpShortcutPairTest,
                          public ::testing::WithParamInterface<ChangeCase> {
protected:
    void ApplyChange(Change change) {
        const WideString settings = Root() + TEXT("\\commonfiles\\globalsettings");
        switch (change) {
            case Change::None:
                break;
            case Change::Deleted:
                testbed::Remove(InstallationFile());
                break;
            case Change::Emptied:
                WriteInstallationFile("");
                break;
            case Change::NoValues:
                WriteInstallationFile("<releaseInfo/>");
                break;
            case Change::FolderName:
                WriteInstallationFile(Release(Narrow(Product()) + "\\Renamed", "18.2"));
                break;
            case Change::Revision:
                WriteInstallationFile(Release(Narrow(Product()), "18.3"));
                break;
            case Change::FolderGone:
                testbed::Remove(settings);
                break;
        }
    }
};

// Whatever became of the release information, the remover leaves both Programs folders as
// they were before the install, and the installation's files as they were before it ran.
TEST_P(ReleaseChangeTest, TheRemoverLeavesNoLinkAndWritesNothingIntoTheInstallation) {
    LayRelease();
    const auto before = BothPrograms();
    ASSERT_EQ(Install(), 0);
    ASSERT_TRUE(testbed::Exists(Link()));
    ApplyChange(GetParam().change);
    const auto installation = Tree(Root());
    const auto settings = testbed::ReadBytes(InstallationFile());

    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(BothPrograms(), before);
    EXPECT_EQ(Tree(Root()), installation);
    EXPECT_EQ(testbed::ReadBytes(InstallationFile()), settings);
}

INSTANTIATE_TEST_SUITE_P(
    BetweenInstallAndRemoval, ReleaseChangeTest,
    ::testing::Values(ChangeCase{"unchanged", Change::None}, ChangeCase{"deleted", Change::Deleted},
                      ChangeCase{"emptied", Change::Emptied},
                      ChangeCase{"no values", Change::NoValues},
                      ChangeCase{"the folder name changed", Change::FolderName},
                      ChangeCase{"the revision changed", Change::Revision},
                      ChangeCase{"its folder gone", Change::FolderGone}),
    DescriptionName());

// What lies beside this installation's link, or where it would lie, and is not its own.
struct NeighbourCase {
    const char* description;
    bool installed;      // whether this installation's link is there too
    const WCHAR* place;  // below the product folder
    bool link;           // a link to another installation's viewer, or a file that is none
};

void PrintTo(const NeighbourCase& c, std::ostream* out) { *out << c.description; }

class NeighbourTest : public HelpShortcutPairTest,
                      public ::testing::WithParamInterface<NeighbourCase> {};

// Each neighbour stays as it was; this installation's own link goes.
TEST_P(NeighbourTest, TheRemoverTakesNobodyElsesLink) {
    const NeighbourCase& c = GetParam();
    LayRelease();
    if (c.installed) {
        ASSERT_EQ(Install(), 0);
    }
    const WideString neighbour = Used() + TEXT("\\") + Product() + c.place;
    if (c.link) {
        const WideString other = Root() + TEXT(" Other\\commonfiles\\help\\HelpViewer\\");
        ASSERT_EQ(CreateShellLink(neighbour.c_str(),
                                  (TEXT("\"") + other + TEXT("TALVOHelpViewer.exe\"")).c_str(),
                                  nullptr, TEXT("%HOMEDRIVE%%HOMEPATH%"), TEXT("TALVO Help"),
                                  (other + TEXT("Graphics\\TALVO.ico")).c_str(), 0, SW_SHOWNORMAL),
                  0);
    } else {
        testbed::WriteBytes(neighbour, "not a link");
    }
    const auto bytes = testbed::ReadBytes(neighbour);
    ASSERT_TRUE(bytes.has_value());

    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(testbed::ReadBytes(neighbour), bytes);
    if (c.installed) {
        EXPECT_FALSE(testbed::Exists(Link()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Beside, NeighbourTest,
    ::testing::Values(
        NeighbourCase{"another installation's link in the same folder", true,
                      TEXT("\\Help\\TALVO Help 9.0.lnk"), true},
        NeighbourCase{"a link of the same name to another viewer, at the composed path", false,
                      TEXT("\\Help\\TALVO Help 18.2.lnk"), true},
        NeighbourCase{"a link of the same name to another viewer, elsewhere", true,
                      TEXT("\\Other\\Help\\TALVO Help 18.2.lnk"), true},
        NeighbourCase{"a file of the link's name that is no link, away from the composed path",
                      true, TEXT("\\Old\\Help\\TALVO Help 17.lnk"), false}),
    DescriptionName());

// The folder name is taken from its own attribute, not from a longer one before it that
// begins the same; both programs agree on it, and the pair closes.
TEST_F(HelpShortcutPairTest, AnAttributeWhoseNameBeginsLikeAnothersIsNotTaken) {
    WriteInstallationFile(
        "<releaseInfo startMenuFolderNameLegacy=\"Legacy Name\" "
        "startMenuFolderName=\"" +
        Narrow(Product()) + "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    const auto before = BothPrograms();
    ASSERT_EQ(Install(), 0);
    EXPECT_TRUE(testbed::Exists(Link()));
    EXPECT_FALSE(testbed::Exists(Used() + TEXT("\\Legacy Name")));
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(BothPrograms(), before);
}

// After installs under changing release information (a repair or an update that ran the
// installer again), one link is left: the last one's.
TEST_F(HelpShortcutPairTest, AfterAnySequenceOfInstallsOneLinkIsLeft) {
    const auto before = BothPrograms();
    const std::string product = Narrow(Product());
    for (const auto& release :
         {Release(product, "18.1"), Release(product + "\\Old", "18.1"), Release(product, "18.2")}) {
        WriteInstallationFile(release);
        ASSERT_EQ(Install(), 0);
    }
    EXPECT_EQ(Tree(Used() + TEXT("\\") + Product()),
              (std::vector<WideString>{TEXT("Help"), TEXT("Help\\TALVO Help 18.2.lnk")}));
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(BothPrograms(), before);
}

}  // namespace
