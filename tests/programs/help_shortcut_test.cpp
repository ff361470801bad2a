// AddHelpShortcut's work, run in the test program itself, which lies five levels below the
// test installation as the shipped program lies below a real one.
#include "program_runs.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "shortcut_fixture.h"
#include "link_fields.h"

namespace {

using testbed::Wide;

// Two routes are tested. Some tests call InstallHelpShortcut with a root, folder and suffix of
// their own; the others go through RunProgram, where these come from the test installation and its
// release file. Both write real links below Programs(), which are read back with LoadLink.
class HelpShortcut : public ShortcutTest {
protected:
    // The root must come without a trailing backslash, since each path is appended with one of its
    // own. Tests compare the whole struct, so a change to any field of the composed link has to be
    // made here too.
    LinkFields Expected(const WideString& root) const {
        return {root + TEXT("\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"),
                TEXT(""),
                TEXT("%HOMEDRIVE%%HOMEPATH%"),
                TEXT("TALVO Help"),
                root + TEXT("\\commonfiles\\help\\HelpViewer\\Graphics\\TALVO.ico"),
                0,
                SW_SHOWNORMAL};
    }
    // Runs the program's main function as the platform's start-up would.
    static int RunProgram(const WCHAR* commandLine = TEXT("AddHelpShortcut.exe")) {
        // Install gets a writable buffer, not the literal. The + 1 copies the terminating null as
        // well: "AddHelpShortcut.exe" has 19 characters, so 20 are copied.
        std::vector<WCHAR> line(commandLine, commandLine + TextLength(commandLine) + 1);
        return Install(line.data());
    }
    static std::size_t TextLength(const WCHAR* text) {
        return std::char_traits<WCHAR>::length(text);
    }
    // A test that makes a new name directly below the Programs folder must add it here, or the
    // loop that clears up after each release case leaves it behind.
    std::vector<WideString> Leftovers() const override {
        auto names = ShortcutTest::Leftovers();
        names.emplace_back(TEXT("TALVO Help R.lnk"));
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, \x9f and the letter e would be read as one escape, \x9fe.
        names.push_back(
            Wide("Gr\xc3\xbc\xc3\x9f"
                 "e \xe6\x97\xa5"));
        return names;
    }
    // A null argument leaves its attribute out, while an empty string writes it with an empty
    // value: Release("", "R") gives startMenuFolderName="" and the revision R. Values go in
    // unescaped, so they must hold no quote, ampersand or angle bracket.
    static std::string Release(const char* folder, const char* revision) {
        std::string text = "<releaseInfo";
        if (folder) text += std::string(" startMenuFolderName=\"") + folder + "\"";
        if (revision) text += std::string(" startMenuShortcutAppendRevision=\"") + revision + "\"";
        return text + "/>";
    }
};

TEST_F(HelpShortcut, InstallHelpShortcutComposesTheHelpViewerLink) {
    ProgramRun run(TEXT("AddHelpShortcut"));
    EXPECT_EQ(InstallHelpShortcut(run, Root().c_str(), Product().c_str(), TEXT("R")), 0);
    WideString link = Programs() + TEXT("\\") + Product() + TEXT("\\Help\\TALVO Help R.lnk");
    LinkFields fields;
    ASSERT_TRUE(LoadLink(link, fields));
    EXPECT_EQ(fields, Expected(Root()));
}

struct RootCase {
    const char* description;
    const WCHAR* root;
    const WCHAR* target;  // the help viewer
    const WCHAR* icon;
};

// The target directory is made from the root less one trailing backslash (a drive root keeps
// its own); the icon path from the root as it stands. The link object keeps its target as a
// full path, in which the drive root's doubled separator counts as one; the icon path it
// keeps as given.
TEST_F(HelpShortcut, ARootsTrailingBackslashIsDroppedFromTheTargetOnly) {
    const RootCase cases[] = {
        {"plain", TEXT("C:\\Suite"),
         TEXT("C:\\Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"),
         TEXT("C:\\Suite\\commonfiles\\help\\HelpViewer\\Graphics\\TALVO.ico")},
        {"trailing backslash", TEXT("C:\\Suite\\"),
         TEXT("C:\\Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"),
         TEXT("C:\\Suite\\\\commonfiles\\help\\HelpViewer\\Graphics\\TALVO.ico")},
        {"drive root", TEXT("C:\\"), TEXT("C:\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"),
         TEXT("C:\\\\commonfiles\\help\\HelpViewer\\Graphics\\TALVO.ico")},
    };
    WideString link = Programs() + TEXT("\\") + Product() + TEXT("\\Help\\TALVO Help R.lnk");
    // The three cases compose the same link path, so it is the icon path, different in each, that
    // tells one case's link from another's.
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            ProgramRun run(TEXT("AddHelpShortcut"));
            EXPECT_EQ(InstallHelpShortcut(run, c.root, Product().c_str(), TEXT("R")), 0);
            LinkFields fields;
            ASSERT_TRUE(LoadLink(link, fields));
            EXPECT_EQ(fields.path, c.target);
            EXPECT_EQ(fields.iconPath, c.icon);
        });
    }
}

// A root that is not absolute would have the link target a place relative to the current
// drive or directory, which any user may be able to create: no link.
TEST_F(HelpShortcut, ARootThatIsNotAbsoluteWritesNothing) {
    // In order: a bare name, a path without a drive, a drive without a separator, nothing at all,
    // a network prefix without a server, one with a backslash too many, and null.
    const WCHAR* const roots[] = {TEXT("Suite"), TEXT("\\Suite"),      TEXT("C:Suite"), TEXT(""),
                                  TEXT("\\\\"),  TEXT("\\\\\\server"), nullptr};
    for (const WCHAR* root : roots) {
        RunCase(root ? testbed::Narrow(root) : std::string("(null)"), [&] {
            ProgramRun run(TEXT("AddHelpShortcut"));
            // A refused root returns 0 just as a saved link does, so the result tells nothing
            // about the refusal; the missing folder does.
            EXPECT_EQ(InstallHelpShortcut(run, root, Product().c_str(), TEXT("R")), 0);
            // Looking for the product folder, not just the link, shows that the root is refused
            // before any folder is made.
            EXPECT_FALSE(testbed::Exists(Programs() + TEXT("\\") + Product()));
        });
    }
}

struct ReleaseCase {
    const char* description;
    std::string release;  // the installation's relinfo.xml; empty: none
    WideString link;      // below the Programs folder
};

TEST_F(HelpShortcut, TheProgramPlacesTheLinkByTheReleaseInformation) {
    const WideString product = Product();
    const std::string productUtf8 = testbed::Narrow(product);
    // A missing and an empty folder name both drop that component, so the link goes to \Help
    // directly below Programs. A missing revision leaves only the suffix empty: "TALVO Help " and
    // ".lnk" still join, which keeps the blank.
    const ReleaseCase cases[] = {
        {"folder and revision", Release(productUtf8.c_str(), "R"),
         TEXT("\\") + product + TEXT("\\Help\\TALVO Help R.lnk")},
        {"no folder name", Release(nullptr, "R"), TEXT("\\Help\\TALVO Help R.lnk")},
        {"empty folder name", Release("", "R"), TEXT("\\Help\\TALVO Help R.lnk")},
        {"no revision: a blank before .lnk", Release(productUtf8.c_str(), nullptr),
         TEXT("\\") + product + TEXT("\\Help\\TALVO Help .lnk")},
        {"no release information", "", TEXT("\\Help\\TALVO Help .lnk")},
        {"non-ASCII",
         Release("Gr\xc3\xbc\xc3\x9f"
                 "e \xe6\x97\xa5",
                 "18.1\xc3\x9f"),
         Wide("\\Gr\xc3\xbc\xc3\x9f"
              "e \xe6\x97\xa5\\Help\\TALVO Help 18.1\xc3\x9f.lnk")},
        {"folder of two components", Release((productUtf8 + "\\Suite").c_str(), "R"),
         TEXT("\\") + product + TEXT("\\Suite\\Help\\TALVO Help R.lnk")},
    };
    auto before = testbed::List(Programs());
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            // An empty text means that no file is written, not that an empty one is. Earlier cases
            // did write one, so this case depends on RunCase starting without it.
            if (!c.release.empty()) WriteInstallationFile(c.release);
            EXPECT_EQ(RunProgram(), 0);
            LinkFields fields;
            ASSERT_TRUE(LoadLink(Programs() + c.link, fields)) << testbed::Narrow(c.link);
            EXPECT_EQ(fields, Expected(Root()));
            for (const auto& name : Leftovers()) testbed::Remove(Programs() + TEXT("\\") + name);
            // Once the known names are removed, the listing must equal the one taken before the
            // first case, so a link or folder put under any other name fails the case that made
            // it.
            EXPECT_EQ(testbed::List(Programs()), before);
        });
    }
}

TEST_F(HelpShortcut, CommandLineArgumentsChangeNothing) {
    WriteInstallationFile(Release(testbed::Narrow(Product()).c_str(), "R"));
    // The arguments look like a switch, a folder that climbs upwards and a quoted root, yet the
    // outcome must be that of a run without them.
    EXPECT_EQ(RunProgram(TEXT("AddHelpShortcut.exe /remove --folder=..\\..\\x \"C:\\\"")), 0);
    WideString help = Programs() + TEXT("\\") + Product() + TEXT("\\Help");
    EXPECT_EQ(testbed::List(help), std::vector<WideString>{TEXT("TALVO Help R.lnk")});
}

TEST_F(HelpShortcut, ReleaseValuesThatTryToLeaveTheProgramsFolderWriteNothing) {
    // Each pair is a folder name and a revision. Three pairs have the harmless folder S and a bad
    // revision, so the unchanged listing also shows that S is not created before the revision is
    // refused.
    const char* releases[][2] = {
        {"..\\..\\..\\..\\Escaped", "R"},
        {"S", "x\\..\\..\\..\\..\\..\\Escaped"},
        {"C:\\Escaped", "R"},
        {"S", "R\\..\\..\\..\\..\\..\\..\\Users\\Public\\Escaped"},
        {"..", "R"},
        {"S", "x\\NUL"},
        {"S/../../../..", "R"},
    };
    for (const auto& release : releases) {
        RunCase(std::string(release[0]) + " | " + release[1], [&] {
            auto before = testbed::List(Programs());
            WriteInstallationFile(Release(release[0], release[1]));
            EXPECT_EQ(RunProgram(), 0);
            EXPECT_EQ(testbed::List(Programs()), before);
            EXPECT_FALSE(testbed::Exists(TEXT("C:\\Escaped")));
        });
    }
}

}  // namespace
