// What the programs say in their trace and tell the shell, over the situations they meet:
// the line that explains the outcome is there, and the shell hears of exactly the changes
// made, in order, followed by one flush.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program_runs.h"
#include "case_names.h"
#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "release_fixture.h"
#include "simulated/machine.h"
#include "simulated/shell_link.h"
#include "simulated/tokens.h"

namespace {

using sim::notices::DebugOutput;
using sim::notices::ShellNotices;

const std::u16string kPrograms = sim::shell::kCommonPrograms;
// Composed from the values in kRelease: Acme becomes the folder and 18.2 the end of the link's
// name, so the two constants must change together. It also needs kPrograms above it, as objects at
// namespace scope in one file are initialized from top to bottom.
const std::u16string kLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.2.lnk";
const std::u16string kViewer =
    u"C:\\Talvo Suite\\root\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
constexpr const char* kRelease =
    R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)";

using Notices = std::vector<std::pair<LONG, std::u16string>>;

// Lets a test lay out a situation, run one program through Run and compare only what that run said
// and told. The table test, the transcript test and the parameterized search tests further down
// all build on it.
class HelpShortcutTrace : public ReleaseInfoTest {
protected:
    void Arrange() override {
        // The base arrangement comes first, then the rights are set on top of it. With elevated
        // rights the programs use the common Programs folder, the one kPrograms and every expected
        // path below start from.
        ReleaseInfoTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
    }

    // What one run said and told from here on: its lines, and its notices without the final
    // flush, which is checked to be there (and alone) whenever something was told.
    struct Heard {
        std::vector<std::u16string> lines;
        Notices notices;
    };
    // Marks where the trace and the notices stand, runs the program and returns what was added
    // after the marks. Whatever a case did beforehand, such as an Install to have something to
    // remove, stays out of the result.
    static Heard Run(int (*program)()) {
        const std::size_t lines = DebugOutput().size(), notices = ShellNotices().size();
        EXPECT_EQ(program(), 0);
        Heard heard;
        heard.lines.assign(DebugOutput().begin() + static_cast<long>(lines), DebugOutput().end());
        for (std::size_t i = notices; i < ShellNotices().size(); ++i) {
            const auto& notice = ShellNotices()[i];
            // Event 0 is the flush. It must carry the flush flag and be the last notice, and it is
            // left out of the result so that the expected lists name only real changes.
            if (notice.event == 0) {
                EXPECT_EQ(notice.flags, static_cast<UINT>(SHCNF_FLUSH));
                EXPECT_EQ(i + 1, ShellNotices().size()) << "the flush comes last";
                continue;
            }
            EXPECT_EQ(notice.flags, static_cast<UINT>(SHCNF_PATHW));
            // A notice without a path gets a placeholder text, so it shows up as a mismatch in the
            // comparison instead of being read as an empty optional.
            heard.notices.emplace_back(notice.event, notice.item1.value_or(u"(no path)"));
        }
        // The size comparison must come first: it keeps back() from being called on an empty list,
        // and it keeps the flush of an earlier run from counting as this one's.
        const bool flushed = ShellNotices().size() > notices && ShellNotices().back().event == 0;
        // The check works both ways: a run that changed something must flush, and a run that
        // changed nothing must not.
        EXPECT_EQ(flushed, !heard.notices.empty()) << "one flush when something was told";
        return heard;
    }

    // Used in failure messages only: each line is put on a row of its own, indented by two blanks,
    // so a failed case shows all that the program said.
    static std::string Transcript(const std::vector<std::u16string>& lines) {
        std::string text;
        for (const auto& line : lines) text += "\n  " + sim::Utf8(line);
        return text;
    }
};

TEST_F(HelpShortcutTrace, TheLineThatExplainsTheOutcomeIsThereAndTheShellHearsOfEachChange) {
    const std::u16string relinfo = Root() + u"\\commonfiles\\globalsettings\\relinfo.xml";
    // One situation, the program to run in it, one line that must be among those said, and the
    // complete list of notices. An empty list means that the shell must hear nothing at all, not
    // even a flush.
    struct Case {
        const char* situation;
        std::string release;
        // May be empty, as in the normal install; the loop tests it before calling, since calling
        // an empty std::function throws.
        std::function<void()> lay;  // after the installation is laid
        int (*program)();
        std::u16string line;
        Notices notices;
    } cases[] = {
        {"a normal install",
         kRelease,
         {},
         Install,
         u"AddHelpShortcut: saved link \"" + kLink + u"\"",
         {{SHCNE_MKDIR, kPrograms + u"\\Acme"},
          {SHCNE_MKDIR, kPrograms + u"\\Acme\\Help"},
          {SHCNE_CREATE, kLink}}},
        {"a normal removal",
         kRelease,
         [] { Install(); },
         Remove,
         u"RemoveHelpShortcut: deleted link \"" + kLink + u"\"",
         {{SHCNE_DELETE, kLink},
          {SHCNE_RMDIR, kPrograms + u"\\Acme\\Help"},
          {SHCNE_RMDIR, kPrograms + u"\\Acme"}}},
        {"no installation root (install)",
         kRelease,
         [] { sim::SetModulePath(u"C:\\" + std::u16string(530, u'x')); },
         Install,
         u"AddHelpShortcut: no installation root: the program's own path is not available; "
         u"nothing is done",
         {}},
        {"no installation root (removal)",
         kRelease,
         [] {
             // Installs while the program's path can still be had, so that there is a link to
             // remove. The empty list of notices then shows that the remover left it alone.
             Install();
             // Three characters for the drive and 530 more make a path of 533, which is longer
             // than the programs take.
             sim::SetModulePath(u"C:\\" + std::u16string(530, u'x'));
         },
         Remove,
         u"RemoveHelpShortcut: no installation root: the program's own path is not available; "
         u"nothing is done",
         {}},
        {"a refused folder name (install)",
         R"(<r startMenuFolderName="A:B"/>)",
         {},
         Install,
         u"AddHelpShortcut: refused the subfolder \"\\A:B\\Help\\\", component 1: it holds a "
         u"drive colon, a slash or a character Windows forbids in names; nothing is written or "
         u"deleted",
         {}},
        {"a refused revision (removal)",
         R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="x\y"/>)",
         {},
         Remove,
         u"RemoveHelpShortcut: refused the link's suffix \"x\\y\": it holds a backslash or a "
         u"slash, where one name is wanted; nothing is written or deleted",
         {}},
        {"a missing release information (install)",
         kRelease,
         [] { sim::fs::Remove(u"C:\\Talvo Suite\\root\\commonfiles"); },
         Install,
         u"AddHelpShortcut: no release information: no file at \"" + relinfo + u"\"",
         {{SHCNE_MKDIR, kPrograms + u"\\Help"},
          {SHCNE_CREATE, kPrograms + u"\\Help\\TALVO Help .lnk"}}},
        // Nothing is created in the installation: the search is all the remover does.
        {"a missing release information file in its folder (removal)",
         kRelease,
         [&] { sim::fs::Remove(relinfo); },
         Remove,
         u"RemoveHelpShortcut: no release information: no file at \"" + relinfo + u"\"",
         {}},
        // Whose Programs folder it is cannot be told: the link is not put in the user's own
        // folder for an elevated installation, where its remover would not look.
        {"an administrator test that fails (installation)",
         kRelease,
         [] { sim::FailCall("AccessCheck"); },
         Install,
         u"AddHelpShortcut: no Programs folder could be had: nothing is written or deleted",
         {}},
        {"no Programs folder (removal)",
         kRelease,
         [] { sim::FailCall("SHGetSpecialFolderPathW"); },
         Remove,
         u"RemoveHelpShortcut: no Programs folder could be had: nothing is written or deleted",
         {}},
        {"a Help folder that holds another file (removal)",
         kRelease,
         [] {
             Install();
             // A file the remover does not own lies beside the link. The link itself still goes,
             // but Help stays, and so does Acme, which is why SHCNE_DELETE is the only notice
             // expected.
             sim::fs::Write(kPrograms + u"\\Acme\\Help\\notes.txt", "x");
         },
         Remove,
         u"RemoveHelpShortcut: kept folder \"" + kPrograms +
             u"\\Acme\\Help\": the shell lists an item in it",
         {{SHCNE_DELETE, kLink}}},
        // Only this installation's files at the composed path are deleted.
        {"a user's file at the composed path (removal)",
         kRelease,
         [] { sim::fs::Write(kLink, "a user's notes, not a link"); },
         Remove,
         u"RemoveHelpShortcut: kept link \"" + kLink +
             u"\": it does not load as a link (0x80004005)",
         {}},
        {"a link that opens nothing at the composed path (removal)",
         kRelease,
         [] { sim::shell::WriteLink(kLink, sim::shell::Link{}); },
         Remove,
         u"RemoveHelpShortcut: kept link \"" + kLink +
             u"\": it opens nothing, so whose it is cannot be told",
         {}},
        // A folder holds no link: there is none to delete, and the folders stay.
        {"a folder at the composed path (removal)",
         kRelease,
         [] { sim::fs::MakeDirectories(kLink); },
         Remove,
         u"RemoveHelpShortcut: no link to delete at \"" + kLink + u"\"",
         {}},
        // Nothing was read to tell whose it is: the line says so, not that it was unreadable.
        {"no link object to judge the link at the composed path (removal)",
         kRelease,
         [] {
             Install();
             // The Install above has used up calls of its own, so the failure is set for the count
             // so far plus one, which is the remover's first attempt. A fixed number could hit the
             // installer instead and leave no link to judge. REGDB_E_CLASSNOTREG is the 0x80040154
             // in the expected line.
             sim::FailCall("CoCreateInstance", sim::Calls("CoCreateInstance") + 1,
                           static_cast<DWORD>(REGDB_E_CLASSNOTREG));
         },
         Remove,
         u"RemoveHelpShortcut: kept link \"" + kLink +
             u"\": it could not be judged without a link object (0x80040154)",
         {}},
        // A side-by-side installation of the same release shares the name.
        {"another installation's link at the composed path (install)",
         kRelease,
         [] {
             sim::shell::Link other;
             other.path = u"C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
             // The target is also stored in quotes, as it was given when the link was made. The
             // expected line has a single pair of quotes around the path, so path itself carries
             // none.
             other.pathAsGiven = u"\"" + other.path + u"\"";
             // Once this link is laid, Acme and Help exist too, so the installer tells one
             // SHCNE_CREATE and no SHCNE_MKDIR.
             sim::shell::WriteLink(kLink, other);
         },
         Install,
         u"AddHelpShortcut: replacing link \"" + kLink +
             u"\" of another installation: it opens "
             u"\"C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe\"",
         {{SHCNE_CREATE, kLink}}},
        {"the save failing",
         kRelease,
         [] { sim::FailCall("IPersistStream::Save", 1, ERROR_ACCESS_DENIED); },
         Install,
         u"AddHelpShortcut: IPersistStream::Save failed: 0x80070005",
         {{SHCNE_MKDIR, kPrograms + u"\\Acme"}, {SHCNE_MKDIR, kPrograms + u"\\Acme\\Help"}}},
        // The file made for the link is taken away again: no half-written link is left.
        {"the link's write failing",
         kRelease,
         [] { sim::FailCall("WriteFile", 1, ERROR_DISK_FULL); },
         Install,
         u"AddHelpShortcut: WriteFile \"" + kLink + u"\" failed: error 112",
         {{SHCNE_MKDIR, kPrograms + u"\\Acme"}, {SHCNE_MKDIR, kPrograms + u"\\Acme\\Help"}}},
    };
    for (Case& c : cases) {
        RunCase(c.situation, [&] {
            WriteInstallationFile(c.release);
            // Comes after the release file is written, because some cases delete it or the folder
            // it is in, and before Run, so that what it says and tells is not heard.
            if (c.lay) c.lay();
            const Heard heard = Run(c.program);
            // The line only has to be somewhere among those said, so other lines may come and go
            // without breaking the case. The notices are compared in full, order included.
            EXPECT_NE(std::find(heard.lines.begin(), heard.lines.end(), c.line), heard.lines.end())
                << "wanted: " << sim::Utf8(c.line) << "\nheard:" << Transcript(heard.lines);
            EXPECT_EQ(heard.notices, c.notices) << Transcript(heard.lines);
        });
    }
}

// Here the whole trace is compared, so a line added, dropped or moved in either program fails the
// test. The removal works on what the installation just before it made, so the runs cannot be
// swapped.
TEST_F(HelpShortcutTrace, ANormalPairTellsEveryStepInOrderAndNothingElse) {
    WriteInstallationFile(kRelease);
    const std::u16string help = kPrograms + u"\\Acme\\Help";
    // What both programs say first, then their own lines, then the end.
    auto transcript = [](const std::u16string& program, const std::vector<std::u16string>& own) {
        // Lines that both programs say alike before they act: version, root, the two release
        // values, the Programs folder and the composed link. They are built without the program's
        // name, which the loop at the end puts in front of each.
        std::vector<std::u16string> lines{u"version " + std::u16string(HelpShortcutVersion) +
                                              u" starts",
                                          u"installation root \"C:\\Talvo Suite\\root\"",
                                          u"startMenuFolderName \"Acme\"",
                                          u"startMenuShortcutAppendRevision \"18.2\"",
                                          u"Programs folder \"" + kPrograms + u"\"",
                                          u"link \"" + kLink + u"\""};
        lines.insert(lines.end(), own.begin(), own.end());
        // The search line comes after the program's own lines: both programs deal with the
        // composed link first and only then look for other links to the same viewer.
        lines.push_back(u"searching \"" + kPrograms + u"\" for links to \"" + kViewer + u"\"");
        lines.push_back(u"ends");
        for (auto& line : lines) line = program + u": " + line;
        return lines;
    };
    EXPECT_EQ(Run(Install).lines,
              transcript(u"AddHelpShortcut",
                         {u"created folder \"" + kPrograms + u"\\Acme\"",
                          u"created folder \"" + help + u"\"", u"saved link \"" + kLink + u"\""}));
    EXPECT_EQ(Run(Remove).lines,
              transcript(u"RemoveHelpShortcut",
                         {u"deleted link \"" + kLink + u"\"", u"removed folder \"" + help + u"\"",
                          u"removed folder \"" + kPrograms + u"\\Acme\""}));
    // Once more, with nothing left to take away: each folder is kept, and says why.
    const Heard again = Run(Remove);
    // An empty list also means that no flush was sent, as Run checks that the two go together.
    EXPECT_TRUE(again.notices.empty());
    for (const std::u16string& line :
         {u"RemoveHelpShortcut: no link to delete at \"" + kLink + u"\"",
          u"RemoveHelpShortcut: kept folder \"" + help + u"\": no such folder",
          u"RemoveHelpShortcut: kept folder \"" + kPrograms + u"\\Acme\": no such folder"})
        EXPECT_NE(std::find(again.lines.begin(), again.lines.end(), line), again.lines.end())
            << sim::Utf8(line) << Transcript(again.lines);
}

}  // namespace

namespace {

// A link file as another installation's installer would have written it.
void LayLink(const std::u16string& file, const std::u16string& target) {
    // The link has the description that the installer gives its own, so only the target tells
    // whose it is. Cases pass kOtherViewer to get a link that this installation must not delete.
    sim::shell::Link link;
    link.path = target;
    link.pathAsGiven = u"\"" + target + u"\"";
    link.description = u"TALVO Help";
    // A failed ASSERT returns from this function only, and the calling case goes on. It also needs
    // the function to return void.
    ASSERT_TRUE(sim::shell::WriteLink(file, link));
}

// Spelled out in full because the search cases are built outside any fixture, where Root() cannot
// be called. It must name the same file that WriteInstallationFile writes.
const std::u16string kRelinfo = u"C:\\Talvo Suite\\root\\commonfiles\\globalsettings\\relinfo.xml";

// Replaces the release information in the middle of a case, for instance between an install and
// the run under test, so that the composed link is no longer the one on disk.
void Release(const char* text) { sim::fs::Write(kRelinfo, text); }

// Gives decimal digits without padding, both for the names of laid files and for the counts in
// expected lines.
std::u16string Number(std::size_t number) { return sim::Utf16(std::to_string(number)); }

// Files that are no links, and whose names are none: listed by the search, never loaded.
void LayFiles(const std::u16string& folder, std::size_t count) {
    // The names are bare numbers without an extension: a count of 3 makes the empty files 0, 1 and
    // 2.
    for (std::size_t i = 0; i < count; ++i) sim::fs::Write(folder + u"\\" + Number(i), "");
}

// Unlike the table above, each situation becomes a test of its own. It can also name a file that
// must still be there after the run, which the notices alone would not prove.
struct SearchCase {
    const char* situation;
    std::function<void()> lay;  // after the installation and its release information
    int (*program)();
    std::u16string line;
    Notices notices;
    std::u16string left;  // a file the run must leave, or none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.situation; }

// Adds the parameter to the fixture above, so Run, Transcript and the elevated rights are shared
// with the other trace tests.
class HelpShortcutSearchTrace : public HelpShortcutTrace,
                                public ::testing::WithParamInterface<SearchCase> {};

const std::u16string kOtherViewer =
    u"C:\\Other Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
// What the composition gives for kRevision181, so the two must change together.
const std::u16string kOldLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.1.lnk";
constexpr const char* kRevision181 =
    R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.1"/>)";
constexpr const char* kRevision183 =
    R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.3"/>)";

// Each link the search finds has a line: deleted, or kept and why.
TEST_P(HelpShortcutSearchTrace, EachLinkFoundHasItsLine) {
    const SearchCase& c = GetParam();
    WriteInstallationFile(kRelease);
    // Called without a test for an empty function, so every case must supply one.
    c.lay();
    const Heard heard = Run(c.program);
    EXPECT_NE(std::find(heard.lines.begin(), heard.lines.end(), c.line), heard.lines.end())
        << "wanted: " << sim::Utf8(c.line) << "\nheard:" << Transcript(heard.lines);
    EXPECT_EQ(heard.notices, c.notices) << Transcript(heard.lines);
    // An empty path means that the case has no file to check. Otherwise the file must have
    // outlived the run, as another installation's link or one past the search's limit does.
    if (!c.left.empty()) {
        EXPECT_TRUE(sim::fs::Exists(c.left)) << sim::Utf8(c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, HelpShortcutSearchTrace,
    ::testing::Values(
        SearchCase{"the revision changed since the install",
                   [] {
                       // The link is saved for 18.2, then the release changes to 18.3. The
                       // composition now leads to "TALVO Help 18.3.lnk", which does not exist, so
                       // only the search by target can find and delete the link for 18.2.
                       Install();
                       Release(kRevision183);
                   },
                   Remove,
                   u"RemoveHelpShortcut: deleted link \"" + kLink + u"\"",
                   {{SHCNE_DELETE, kLink},
                    {SHCNE_RMDIR, kPrograms + u"\\Acme\\Help"},
                    {SHCNE_RMDIR, kPrograms + u"\\Acme"}},
                   u""},
        SearchCase{"another installation's link where the composition leads",
                   [] { LayLink(kLink, kOtherViewer); },
                   Remove,
                   u"RemoveHelpShortcut: kept link \"" + kLink + u"\": it opens \"" + kOtherViewer +
                       u"\", not this installation's help viewer",
                   {},
                   kLink},
        SearchCase{"a file of the link's name that is no link, away from the composition",
                   [] { sim::fs::Write(kPrograms + u"\\Tools\\Help\\TALVO Help 1.lnk", "junk"); },
                   Remove,
                   u"RemoveHelpShortcut: kept link \"" + kPrograms +
                       u"\\Tools\\Help\\TALVO Help 1.lnk\": it does not load as a link "
                       u"(0x80004005)",
                   {},
                   kPrograms + u"\\Tools\\Help\\TALVO Help 1.lnk"},
        // The folder listed first holds more files than the search lists folders and loads
        // links together: this installation's link after it is still reached.
        SearchCase{"a folder of many files before the installation's own",
                   [] {
                       Install();
                       // Aaa sorts before Acme and is therefore listed first. One file more than
                       // both limits together would end the search early if plain files counted
                       // against either; with limits of 100 and 50, say, that would be 151 files.
                       LayFiles(kPrograms + u"\\Aaa",
                                kLongestHelpLinkSearch.folders + kLongestHelpLinkSearch.links + 1);
                       // Without release information the composed link is "TALVO Help .lnk" in
                       // Help directly below Programs. The installed link below Acme can then be
                       // reached by the search alone.
                       sim::fs::Remove(kRelinfo);
                   },
                   Remove,
                   u"RemoveHelpShortcut: deleted link \"" + kLink + u"\"",
                   {{SHCNE_DELETE, kLink},
                    {SHCNE_RMDIR, kPrograms + u"\\Acme\\Help"},
                    {SHCNE_RMDIR, kPrograms + u"\\Acme"}},
                   u""},
        // More folders listed first than the search lists: the link after them is left.
        SearchCase{"more folders than the search lists before the installation's own",
                   [] {
                       Install();
                       // Aaa gets as many subfolders as the search lists in all, so the count is
                       // used up before the folder of this installation's link has its turn. The
                       // link is left, and the trace has to say so.
                       for (std::size_t i = 0; i < kLongestHelpLinkSearch.folders; ++i)
                           sim::fs::MakeDirectories(kPrograms + u"\\Aaa\\" + Number(i));
                       sim::fs::Remove(kRelinfo);
                   },
                   Remove,
                   u"RemoveHelpShortcut: stopped the search after listing " +
                       Number(kLongestHelpLinkSearch.folders) +
                       u" folders: links of this installation past them are left",
                   {},
                   kLink},
        // More links of another installation before this one's than the search loads.
        SearchCase{"more links to load than the search loads before the installation's own",
                   [] {
                       Install();
                       // These have the name pattern of help links, so each must be loaded to see
                       // what it opens. They fill the limit exactly, all open another viewer, and
                       // this installation's link comes after them.
                       for (std::size_t i = 0; i < kLongestHelpLinkSearch.links; ++i)
                           LayLink(kPrograms + u"\\Aaa\\Help\\TALVO Help " + Number(i) + u".lnk",
                                   kOtherViewer);
                       sim::fs::Remove(kRelinfo);
                   },
                   Remove,
                   u"RemoveHelpShortcut: stopped the search after loading " +
                       Number(kLongestHelpLinkSearch.links) +
                       u" links: links of this installation past them are left",
                   {},
                   kLink},
        SearchCase{"the installer after an install of an earlier revision",
                   [] {
                       // The first install runs with 18.1 and makes the folders and the old link;
                       // then 18.2 is set for the run under test. Its notices show the order: the
                       // new link is saved before the old one is deleted, and no SHCNE_MKDIR
                       // comes, as the folders are already there.
                       Release(kRevision181);
                       Install();
                       Release(kRelease);
                   },
                   Install,
                   u"AddHelpShortcut: deleted link \"" + kOldLink + u"\"",
                   {{SHCNE_CREATE, kLink}, {SHCNE_DELETE, kOldLink}},
                   kLink}),
    PrintedName());

}  // namespace
