// Links planted where the programs work: in the Start Menu the product folder, the Help folder
// or the link file itself made a reparse point that leads outside; in the installation the
// settings folder or the release information file itself. Each case is an installation and a
// removal; what the link leads to is untouched after both, and the link is left as it was
// planted. (The end-to-end ring lists the whole drive: tests/programs/test_planted_links.py.)
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_runs.h"
#include "case_names.h"
#include "shortcut_fixture.h"

namespace {

enum class Planted { ProductFolder, HelpFolder, LinkFile, LinkFileLeadingNowhere };

struct PlantCase {
    const char* description;
    Planted where;
};

void PrintTo(const PlantCase& plant, std::ostream* out) { *out << plant.description; }

// The victim folder a planted link leads to, and the link, taken away first at the end.
class PlantedLinkTest : public AdministratorProcessTest {
protected:
    void Arrange() override {
        AdministratorProcessTest::Arrange();
        if (FailedFatally()) return;
        victim_ = testbed::Scratch() + TEXT("\\victim");
        testbed::WriteBytes(victim_ + TEXT("\\keep.txt"), "the victim's own");
        WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                              "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    }
    void TakeDown() override {
        // The link goes first and by itself: a removal of its folder would follow it.
        if (!planted_.empty()) testbed::RemoveLink(planted_);
        planted_.clear();
        AdministratorProcessTest::TakeDown();
    }

    // The victim folder's names and every file's contents.
    std::map<WideString, std::optional<std::string>> Victim() const { return Contents(victim_); }
    static std::map<WideString, std::optional<std::string>> Contents(const WideString& folder) {
        std::map<WideString, std::optional<std::string>> found;
        for (const auto& name : testbed::Tree(folder))
            found[name] = testbed::ReadBytes(folder + TEXT("\\") + name);
        return found;
    }

    WideString victim_;
    WideString planted_;
};

class PlantedLinks : public PlantedLinkTest, public ::testing::WithParamInterface<PlantCase> {
protected:
    WideString ProductFolder() const { return commonPrograms_ + TEXT("\\") + Product(); }
    WideString HelpFolder() const { return ProductFolder() + TEXT("\\Help"); }
    WideString LinkFile() const { return HelpFolder() + TEXT("\\TALVO Help 18.2.lnk"); }

    // Plants the case's link; false when this machine cannot make one.
    bool Plant(Planted where) {
        switch (where) {
            case Planted::ProductFolder:
                planted_ = ProductFolder();
                return testbed::MakeLink(planted_, victim_, true);
            case Planted::HelpFolder:
                testbed::MakeDirectories(ProductFolder());
                planted_ = HelpFolder();
                return testbed::MakeLink(planted_, victim_, true);
            case Planted::LinkFile:
                testbed::MakeDirectories(HelpFolder());
                planted_ = LinkFile();
                return testbed::MakeLink(planted_, victim_ + TEXT("\\keep.txt"), false);
            case Planted::LinkFileLeadingNowhere:
                testbed::MakeDirectories(HelpFolder());
                planted_ = LinkFile();
                return testbed::MakeLink(planted_, victim_ + TEXT("\\planted.dll"), false);
        }
        return false;
    }
};

TEST_P(PlantedLinks, NothingIsWrittenOrDeletedWhereTheLinkLeads) {
    if (!Plant(GetParam().where)) GTEST_SKIP() << "this machine makes no such link";
    const auto before = Victim();
    ASSERT_EQ(before.size(), 1u);

    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(Victim(), before) << "after the installation";
    EXPECT_FALSE(testbed::Exists(victim_ + TEXT("\\TALVO Help 18.2.lnk")));
    EXPECT_FALSE(testbed::Exists(victim_ + TEXT("\\Help")));

    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(Victim(), before) << "after the removal";
    EXPECT_TRUE(testbed::IsDirectory(victim_));
    // The planted link is neither followed nor removed: the Help folder that holds it (or is
    // it) is still there.
    EXPECT_TRUE(testbed::Exists(ProductFolder()));
}

INSTANTIATE_TEST_SUITE_P(
    EachPlace, PlantedLinks,
    ::testing::Values(PlantCase{"the product folder a link to a folder", Planted::ProductFolder},
                      PlantCase{"the Help folder a link to a folder", Planted::HelpFolder},
                      PlantCase{"the link file a link to a file", Planted::LinkFile},
                      PlantCase{"the link file a link that leads nowhere",
                                Planted::LinkFileLeadingNowhere}),
    [](const ::testing::TestParamInfo<PlantCase>& info) {
        switch (info.param.where) {
            case Planted::ProductFolder:
                return std::string("ProductFolder");
            case Planted::HelpFolder:
                return std::string("HelpFolder");
            case Planted::LinkFile:
                return std::string("LinkFile");
            case Planted::LinkFileLeadingNowhere:
                return std::string("LinkFileLeadingNowhere");
        }
        return std::string("Unknown");
    });

// In the installation: the settings folder a link to a folder that holds no relinfo.xml (the
// lookups' OPEN_ALWAYS would create one there), relinfo.xml a link to another file (whose
// values would be taken) or to nowhere (whose target would be created). Neither program reads
// through it: they act as without release information, the installer writing the link of no
// values, which the remover's search takes away again.
enum class PlantedRelease { SettingsFolder, ReleaseFile, ReleaseFileLeadingNowhere };

struct ReleasePlantCase {
    const char* description;
    PlantedRelease where;
};

void PrintTo(const ReleasePlantCase& plant, std::ostream* out) { *out << plant.description; }

class PlantedReleaseLinks : public PlantedLinkTest,
                            public ::testing::WithParamInterface<ReleasePlantCase> {
protected:
    void Arrange() override {
        PlantedLinkTest::Arrange();
        if (FailedFatally()) return;
        testbed::Remove(InstallationFile());
        testbed::WriteBytes(victim_ + TEXT("\\relinfo.xml"),
                            "<r startMenuFolderName=\"Victim Product\" "
                            "startMenuShortcutAppendRevision=\"9\"/>");
    }
    std::vector<WideString> Leftovers() const override {
        return {Product(), TEXT("Help"), TEXT("Victim Product")};
    }

    bool Plant(PlantedRelease where) {
        switch (where) {
            case PlantedRelease::SettingsFolder:
                testbed::Remove(victim_ + TEXT("\\relinfo.xml"));
                planted_ = Root() + TEXT("\\commonfiles\\globalsettings");
                testbed::Remove(planted_);
                return testbed::MakeLink(planted_, victim_, true);
            case PlantedRelease::ReleaseFile:
                planted_ = InstallationFile();
                return testbed::MakeLink(planted_, victim_ + TEXT("\\relinfo.xml"), false);
            case PlantedRelease::ReleaseFileLeadingNowhere:
                planted_ = InstallationFile();
                return testbed::MakeLink(planted_, victim_ + TEXT("\\planted.dll"), false);
        }
        return false;
    }
    WideString NoValuesLink() const { return commonPrograms_ + TEXT("\\Help\\TALVO Help .lnk"); }
};

TEST_P(PlantedReleaseLinks, NeitherProgramReadsOrWritesThroughIt) {
    if (!Plant(GetParam().where)) GTEST_SKIP() << "this machine makes no such link";
    const WideString commonfiles = Root() + TEXT("\\commonfiles");
    const auto victim = Victim();
    const auto installation = Contents(commonfiles);
    const auto programs = testbed::Tree(commonPrograms_);

    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(Victim(), victim) << "after the installation";
    EXPECT_EQ(Contents(commonfiles), installation) << "after the installation";
    EXPECT_TRUE(testbed::Exists(NoValuesLink()));
    EXPECT_FALSE(testbed::Exists(commonPrograms_ + TEXT("\\Victim Product")));

    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(Victim(), victim) << "after the removal";
    EXPECT_EQ(Contents(commonfiles), installation) << "after the removal";
    EXPECT_EQ(testbed::Tree(commonPrograms_), programs);
}

INSTANTIATE_TEST_SUITE_P(
    EachPlace, PlantedReleaseLinks,
    ::testing::Values(ReleasePlantCase{"the settings folder a link to a folder",
                                       PlantedRelease::SettingsFolder},
                      ReleasePlantCase{"relinfo.xml a link to a file", PlantedRelease::ReleaseFile},
                      ReleasePlantCase{"relinfo.xml a link that leads nowhere",
                                       PlantedRelease::ReleaseFileLeadingNowhere}),
    DescriptionName());

}  // namespace
