// What the programs say when they refuse to follow a link, keep a system folder or meet a
// link property the link object does not take; and what the shell hears then.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program_runs.h"
#include "case_names.h"
#include "release_fixture.h"
#include "simulated/machine.h"
#include "simulated/notices.h"
#include "simulated/tokens.h"

namespace {

using Notices = std::vector<std::pair<LONG, std::u16string>>;

// It has static storage, so the cases' lambdas can use it without a capture.
const std::u16string kPrograms = sim::shell::kCommonPrograms;

// One situation: what is laid, which program then runs, one line it must say and the full list of
// changes the shell must hear of.
struct RefusalCase {
    const char* situation;
    // Goes into the XML attribute as it is, so it must hold no quote, ampersand or angle bracket.
    const char* folderName;
    std::function<void()> lay;  // after the release information is laid
    int (*program)();
    // Compared as a whole line, the program's name in front included; other lines may surround it.
    std::u16string line;
    // Compared in full and in order, so an unexpected change fails the case too. An empty list
    // means that no change may be announced.
    Notices notices;  // without the final flush
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.situation; }

class RefusalTrace : public ReleaseInfoTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        // Set after the base fixture's own arrangement, so that the refusals come from the
        // situation laid and not from missing administrator rights.
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
    }
};

TEST_P(RefusalTrace, TheProgramSaysWhyAndTheShellHearsOnlyOfWhatChanged) {
    const RefusalCase& c = GetParam();
    WriteInstallationFile(std::string("<r startMenuFolderName=\"") + c.folderName +
                          "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    if (c.lay) c.lay();
    // Both counts are taken after the preparation, because it may run a whole installation of its
    // own, as the StartUp case does. Its lines and notices must not count as the tested program's.
    const std::size_t lines = sim::notices::DebugOutput().size();
    const std::size_t notices = sim::notices::ShellNotices().size();
    EXPECT_EQ(c.program(), 0);

    const std::vector<std::u16string> heard(sim::notices::DebugOutput().begin() +
                                                static_cast<long>(lines),
                                            sim::notices::DebugOutput().end());
    // Everything the program said, shown when either check fails.
    std::string transcript;
    for (const auto& line : heard) transcript += "\n  " + sim::Utf8(line);
    EXPECT_NE(std::find(heard.begin(), heard.end(), c.line), heard.end())
        << "wanted: " << sim::Utf8(c.line) << "\nheard:" << transcript;
    Notices told;
    for (std::size_t i = notices; i < sim::notices::ShellNotices().size(); ++i) {
        const auto& notice = sim::notices::ShellNotices()[i];
        // Event 0 is the flush at the run's end and is left out. A change recorded without a path
        // becomes an empty string, which matches no expected entry.
        if (notice.event != 0) told.emplace_back(notice.event, notice.item1.value_or(u""));
    }
    EXPECT_EQ(told, c.notices) << transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Situations, RefusalTrace,
    ::testing::Values(
        RefusalCase{"a product folder that is a link (install)",
                    "Acme",
                    [] { sim::fs::MakeLink(kPrograms + u"\\Acme", u"C:\\Windows", true); },
                    Install,
                    u"AddHelpShortcut: refused \"" + kPrograms +
                        u"\\Acme\": it is a reparse point (a junction, mount point or symbolic "
                        u"link); nothing is written or deleted through it",
                    {}},
        RefusalCase{"a Help folder that is a link (removal)",
                    "Acme",
                    [] {
                        sim::fs::MakeLink(kPrograms + u"\\Acme\\Help", u"C:\\victim", true);
                        sim::fs::Write(u"C:\\victim\\TALVO Help 18.2.lnk", "L");
                    },
                    Remove,
                    u"RemoveHelpShortcut: refused \"" + kPrograms +
                        u"\\Acme\\Help\": it is a reparse point (a junction, mount point or "
                        u"symbolic link); nothing is written or deleted through it",
                    {}},
        RefusalCase{"a link property the link object does not take",
                    "Acme",
                    [] { sim::FailCall("IShellLinkW::SetPath", 1, ERROR_INVALID_PARAMETER); },
                    Install,
                    // The link object is made before any folder: none is created for it.
                    u"AddHelpShortcut: IShellLinkW::SetPath failed: 0x80070057",
                    {}},
        RefusalCase{"a folder name that is a system folder's (removal)",
                    "StartUp",
                    [] { Install(); },
                    Remove,
                    u"RemoveHelpShortcut: kept folder \"" + kPrograms +
                        u"\\StartUp\": it is one of the system's own folders",
                    {{SHCNE_DELETE, kPrograms + u"\\StartUp\\Help\\TALVO Help 18.2.lnk"},
                     {SHCNE_RMDIR, kPrograms + u"\\StartUp\\Help"}}}),
    PrintedName());

}  // namespace
