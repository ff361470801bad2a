// Links planted in the Start Menu where the programs work: the product folder, the Help
// folder or the link file itself made a reparse point that leads outside. Each case is an
// installation and a removal; what the link leads to is untouched after both, and the link
// is left as it was planted.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "shortcut_fixture.h"

namespace {

enum class Planted { ProductFolder, HelpFolder, LinkFile, LinkFileLeadingNowhere };

struct PlantCase {
    const char* description;
    Planted where;
};

void PrintTo(const PlantCase& plant, std::ostream* out) { *out << plant.description; }

class PlantedLinks : public AdministratorProcessTest,
                     public ::testing::WithParamInterface<PlantCase> {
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

    // The victim folder's names and every file's contents.
    std::map<WideString, std::optional<std::string>> Victim() const {
        std::map<WideString, std::optional<std::string>> found;
        for (const auto& name : testbed::Tree(victim_))
            found[name] = testbed::ReadBytes(victim_ + TEXT("\\") + name);
        return found;
    }

    WideString victim_;
    WideString planted_;
};

TEST_P(PlantedLinks, NothingIsWrittenOrDeletedWhereTheLinkLeads) {
    if (!Plant(GetParam().where)) GTEST_SKIP() << "this machine makes no such link";
    const auto before = Victim();
    ASSERT_EQ(before.size(), 1u);

    EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(Victim(), before) << "after the installation";
    EXPECT_FALSE(testbed::Exists(victim_ + TEXT("\\TALVO Help 18.2.lnk")));
    EXPECT_FALSE(testbed::Exists(victim_ + TEXT("\\Help")));

    EXPECT_EQ(RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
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
            case Planted::ProductFolder: return std::string("ProductFolder");
            case Planted::HelpFolder: return std::string("HelpFolder");
            case Planted::LinkFile: return std::string("LinkFile");
            case Planted::LinkFileLeadingNowhere: return std::string("LinkFileLeadingNowhere");
        }
        return std::string("Unknown");
    });

}  // namespace
