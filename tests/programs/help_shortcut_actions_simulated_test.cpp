// The custom actions' entries against the simulated installer: the root they act on is the
// session's CustomActionData, not their own path; every line of their trace goes into the
// installer's log, whole and in order, as an information message; a root they refuse does
// nothing and the log says why; and whatever happens they return ERROR_SUCCESS.
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "help_shortcut_actions/help_shortcut_actions.h"
#include "simulated/machine.h"
#include "simulated/notices.h"
#include "simulated/shell_folders.h"
#include "simulated/tokens.h"
#include "testbed.h"

namespace {

using sim::notices::DebugOutput;

// The installation the package installs, away from the test program's own path, whose
// root has other release information: what the actions read shows where they looked.
const std::u16string kRoot = u"C:\\Program Files\\Talvo Suite";
const std::u16string kPrograms = sim::shell::kCommonPrograms;
const std::u16string kLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.2.lnk";

class HelpShortcutActions : public PlatformTest {
protected:
    void Arrange() override {
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        sim::fs::Write(kRoot + u"\\commonfiles\\globalsettings\\relinfo.xml",
                       R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
        sim::fs::Write(kRoot + u"\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe", "MZ");
        const std::u16string own = testbed::InstallRoot();
        sim::fs::Write(own + u"\\commonfiles\\globalsettings\\relinfo.xml",
                       R"(<r startMenuFolderName="Own" startMenuShortcutAppendRevision="1"/>)");
        sim::fs::Write(own + u"\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe", "MZ");
    }

    // One entry's call in a session whose CustomActionData is data: what it returned, the
    // lines it wrote to the debug output, and the installer's log.
    struct Heard {
        UINT result;
        std::vector<std::u16string> trace;
        std::vector<std::u16string> log;
    };
    static Heard Call(UINT(WINAPI* entry)(MSIHANDLE), const std::u16string& data) {
        const MSIHANDLE session = sim::msi::OpenSession({{u"CustomActionData", data}});
        const std::size_t lines = DebugOutput().size(), logged = sim::msi::Log().size();
        Heard heard{entry(session), {}, {}};
        heard.trace.assign(DebugOutput().begin() + static_cast<long>(lines), DebugOutput().end());
        for (std::size_t i = logged; i < sim::msi::Log().size(); ++i) {
            const auto& message = sim::msi::Log()[i];
            EXPECT_EQ(message.session, session);
            EXPECT_EQ(message.type, INSTALLMESSAGE_INFO);
            heard.log.push_back(message.text);
        }
        sim::msi::CloseSession(session);
        return heard;
    }

    static std::string Transcript(const std::vector<std::u16string>& lines) {
        std::string text;
        for (const auto& line : lines) text += "\n  " + sim::Utf8(line);
        return text;
    }
    static bool Holds(const std::vector<std::u16string>& lines, const std::u16string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(HelpShortcutActions, TheyWorkOnTheRootOfCustomActionDataAndLogEveryTraceLine) {
    const auto before = sim::fs::Snapshot(kPrograms);
    // As the package hands it: the directory property's value, with its trailing backslash.
    const Heard added = Call(AddHelpShortcut, kRoot + u"\\");
    EXPECT_EQ(added.result, static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_TRUE(sim::fs::Exists(kLink)) << Transcript(added.log);
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Own"));
    EXPECT_EQ(added.log, added.trace) << "the log holds the trace, line for line";
    EXPECT_TRUE(Holds(added.log, u"AddHelpShortcut: installation root \"" + kRoot + u"\""))
        << Transcript(added.log);
    for (const auto& line : added.log)
        EXPECT_EQ(line.rfind(u"AddHelpShortcut: ", 0), 0u) << sim::Utf8(line);

    const Heard removed = Call(RemoveHelpShortcut, kRoot + u"\\");
    EXPECT_EQ(removed.result, static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_EQ(sim::fs::Snapshot(kPrograms), before) << Transcript(removed.log);
    EXPECT_EQ(removed.log, removed.trace);
    ASSERT_FALSE(removed.log.empty());
    EXPECT_EQ(removed.log.front().rfind(u"RemoveHelpShortcut: version ", 0), 0u);
    EXPECT_EQ(removed.log.back(), u"RemoveHelpShortcut: ends");
}

// The installer formats a message's text, where [name] stands for a property and [\c] for
// the character c: a line that holds them is logged as it stands.
TEST_F(HelpShortcutActions, BracketsInALineAreLoggedAsTheyStand) {
    sim::fs::Write(kRoot + u"\\commonfiles\\globalsettings\\relinfo.xml",
                   R"(<r startMenuFolderName="[CustomActionData] [1] [\[] {x}"/>)");
    const Heard added = Call(AddHelpShortcut, kRoot);
    EXPECT_TRUE(Holds(added.log,
                      u"AddHelpShortcut: startMenuFolderName \"[CustomActionData] [1] [\\[] {x}\""))
        << Transcript(added.log);
    EXPECT_EQ(added.log, added.trace);
}

struct RefusedRoot {
    const char* situation;
    std::u16string data;  // CustomActionData
    std::u16string why;   // what the log says, after "no installation root: "
};

// A link of this installation is in place, for the remover to find if it acted.
TEST_F(HelpShortcutActions, ARootTheyRefuseChangesNothingAndTheLogSaysWhy) {
    const std::u16string file = kRoot + u"\\readme.txt";
    const RefusedRoot cases[] = {
        {"empty", u"", u"CustomActionData is empty; nothing is done"},
        {"relative", u"Talvo Suite\\",
         u"CustomActionData is not an absolute path (a drive letter and a backslash, or a "
         u"network share); nothing is done: \"Talvo Suite\\\""},
        {"relative to a share", u"UNC\\srv\\share\\a\\",
         u"CustomActionData is not an absolute path (a drive letter and a backslash, or a "
         u"network share); nothing is done: \"UNC\\srv\\share\\a\\\""},
        {"a drive's root", u"C:\\",
         u"CustomActionData names the root of a drive or share, which is no installation; "
         u"nothing is done: \"C:\\\""},
        {"a share's root", u"\\\\srv\\share\\",
         u"CustomActionData names the root of a drive or share, which is no installation; "
         u"nothing is done: \"\\\\srv\\share\\\""},
        {"missing", u"C:\\Program Files\\Nowhere\\",
         u"the folder CustomActionData names cannot be found or read (GetFileAttributesW: "
         u"error 2); nothing is done: \"C:\\Program Files\\Nowhere\""},
        {"a file", file + u"\\",
         u"CustomActionData names a file, not a folder; nothing is done: \"" + file + u"\""},
    };
    for (const auto& c : cases) {
        RunCase(c.situation, [&] {
            ASSERT_EQ(Call(AddHelpShortcut, kRoot).result, static_cast<UINT>(ERROR_SUCCESS));
            ASSERT_TRUE(sim::fs::Exists(kLink));
            sim::fs::Write(file, "not a folder");
            const auto before = sim::fs::Snapshot(u"C:\\");
            for (auto entry : {AddHelpShortcut, RemoveHelpShortcut}) {
                const Heard heard = Call(entry, c.data);
                EXPECT_EQ(heard.result, static_cast<UINT>(ERROR_SUCCESS));
                const std::u16string name =
                    entry == AddHelpShortcut ? u"AddHelpShortcut" : u"RemoveHelpShortcut";
                EXPECT_TRUE(Holds(heard.log, name + u": no installation root: " + c.why))
                    << Transcript(heard.log);
            }
            EXPECT_EQ(sim::fs::Snapshot(u"C:\\"), before);
        });
    }
}

TEST_F(HelpShortcutActions, CustomActionDataThatCannotBeReadChangesNothing) {
    ASSERT_EQ(Call(AddHelpShortcut, kRoot).result, static_cast<UINT>(ERROR_SUCCESS));
    const auto before = sim::fs::Snapshot(u"C:\\");
    for (auto entry : {AddHelpShortcut, RemoveHelpShortcut}) {
        sim::FailCall("MsiGetPropertyW", 0, ERROR_INVALID_HANDLE);
        const Heard heard = Call(entry, kRoot);
        EXPECT_EQ(heard.result, static_cast<UINT>(ERROR_SUCCESS));
        EXPECT_TRUE(Holds(heard.log,
                          (entry == AddHelpShortcut ? u"AddHelpShortcut" : u"RemoveHelpShortcut") +
                              std::u16string(u": no installation root: CustomActionData "
                                             u"could not be read; nothing is done")))
            << Transcript(heard.log);
    }
    EXPECT_EQ(sim::fs::Snapshot(u"C:\\"), before);
}

// The log is the installer's to keep: a record that cannot be made or sent loses that line
// there (the debug output still has it), and the work goes on. The fixture's accounts show
// that every record made is closed.
TEST_F(HelpShortcutActions, ALogThatFailsLosesLinesButNotTheWork) {
    // The call of the second line's record.
    const std::pair<const char*, int> calls[] = {{"MsiCreateRecord", 2},
                                                 {"MsiRecordSetStringW", 2},
                                                 {"MsiProcessMessage", 2}};
    for (const auto& [call, nth] : calls) {
        RunCase(std::string(call) + " " + std::to_string(nth), [&] {
            sim::FailCall(call, nth);
            const Heard added = Call(AddHelpShortcut, kRoot + u"\\");
            EXPECT_EQ(added.result, static_cast<UINT>(ERROR_SUCCESS));
            EXPECT_TRUE(sim::fs::Exists(kLink));
            ASSERT_EQ(added.log.size() + 1, added.trace.size()) << Transcript(added.log);
            std::vector<std::u16string> kept = added.trace;
            kept.erase(kept.begin() + 1);
            EXPECT_EQ(added.log, kept) << "only the second line is lost";
        });
    }
}

}  // namespace
