// The remover's search for this installation's help links, where only the simulation shows
// what it looks at: the trace of every link it judges, and the calls it makes.
#include <string>
#include <utility>
#include <vector>

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "release_fixture.h"
#include "simulated/machine.h"
#include "simulated/tokens.h"

namespace {

using sim::notices::DebugOutput;

const std::u16string kPrograms = sim::shell::kCommonPrograms;
const std::u16string kLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.2.lnk";

class HelpLinkSearch : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
    }
    static void Install() { EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, nullptr, 1), 0); }
    // The lines one removal says.
    static std::vector<std::u16string> Remove() {
        const std::size_t before = DebugOutput().size();
        EXPECT_EQ(RemoveHelpShortcutMain(nullptr, nullptr, nullptr, 1), 0);
        return {DebugOutput().begin() + static_cast<long>(before), DebugOutput().end()};
    }
};

// A junction below the Programs folder that leads to a folder outside holding a link of this
// installation: the search does not enter it, so it never comes to judge that link (the
// deletion's own check would refuse it there, and say so naming the junction).
TEST_F(HelpLinkSearch, TheSearchEntersNoReparsePoint) {
    Install();
    const std::u16string victim = u"C:\\victim";
    const std::u16string victimLink = victim + u"\\Help\\TALVO Help 1.lnk";
    const auto link = sim::fs::Read(kLink);
    ASSERT_TRUE(link);
    ASSERT_TRUE(sim::fs::Write(victimLink, *link));
    ASSERT_TRUE(sim::fs::MakeLink(kPrograms + u"\\Planted", victim, true));

    const auto lines = Remove();
    for (const auto& line : lines)
        EXPECT_EQ(line.find(u"Planted"), std::u16string::npos) << sim::Utf8(line);
    EXPECT_EQ(sim::fs::Read(victimLink), link);
    EXPECT_FALSE(sim::fs::Exists(kLink));
}

// Earlier revisions' links beside the installed one: each further link costs the open of
// that link alone. The folders on its way are held once while the search is in them, so
// neither the Programs folder (opened by name) nor a folder below it (relative to the one
// above) is opened again for it.
TEST_F(HelpLinkSearch, EachFurtherLinkInAFolderOpensOnlyThatLink) {
    auto removeWithEarlierLinks = [](int earlier) {
        Install();
        const auto link = sim::fs::Read(kLink);
        EXPECT_TRUE(link);
        if (!link) return std::pair<int, int>{};
        for (int revision = 1; revision <= earlier; ++revision) {
            const std::u16string name = u"TALVO Help " + sim::Utf16(std::to_string(revision));
            EXPECT_TRUE(sim::fs::Write(kPrograms + u"\\Acme\\Help\\" + name + u".lnk", *link));
        }
        const int byName = sim::Calls("CreateFileW"), relative = sim::Calls("NtCreateFile");
        Remove();
        EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Acme"));
        return std::pair<int, int>{sim::Calls("CreateFileW") - byName,
                                   sim::Calls("NtCreateFile") - relative};
    };
    const auto [oneByName, oneRelative] = removeWithEarlierLinks(1);
    const auto [fourByName, fourRelative] = removeWithEarlierLinks(4);
    EXPECT_EQ(fourByName, oneByName);
    EXPECT_EQ(fourRelative - oneRelative, 3);
}

// The search's hold of the Programs folder for its first link fails where the folder's final
// path is taken: that link is kept, and the next one's hold starts again from the Programs
// folder rather than continuing below a folder that was never judged (which would refuse the
// Help folder as lying elsewhere).
TEST_F(HelpLinkSearch, AProgramsFolderNotJudgedIsHeldAnewForTheNextLink) {
    const std::u16string earlier = kPrograms + u"\\Acme\\Help\\TALVO Help 17.lnk";
    auto lay = [this, &earlier] {
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
        Install();
        const auto link = sim::fs::Read(kLink);
        ASSERT_TRUE(link);
        ASSERT_TRUE(sim::fs::Write(earlier, *link));
        // A later revision: the search is what finds both links.
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="19.0"/>)");
    };
    lay();
    const char* finalPath = "GetFinalPathNameByHandleW";
    const int start = sim::Calls(finalPath);
    int beforeSearch = -1;
    sim::BeforeCall("FindFirstFileW", sim::Calls("FindFirstFileW") + 1,
                    [&] { beforeSearch = sim::Calls(finalPath) - start; });
    Remove();
    ASSERT_GE(beforeSearch, 0);
    ASSERT_FALSE(sim::fs::Exists(kLink));

    lay();
    sim::FailCall(finalPath, sim::Calls(finalPath) + beforeSearch + 1);
    const auto lines = Remove();
    EXPECT_TRUE(sim::fs::Exists(earlier));
    EXPECT_FALSE(sim::fs::Exists(kLink));
    for (const auto& line : lines)
        EXPECT_EQ(line.find(u"refused"), std::u16string::npos) << sim::Utf8(line);
}

}  // namespace
