// Start Menu links really written and read back through the shell's link object: the path
// composition, the link's fields, the folders created on the way and the texts refused.
#include "InstallSupport/shortcuts.h"

#include "shortcut_fixture.h"
#include "composition_cases.h"
#include "link_fields.h"
#include "size_query.h"
#include "InstallSupportProgramInterface/programs_paths.h"

namespace {

using testbed::Wide;

// Writes links through the shortcut functions, then reads them back from disk and compares every
// field, the resulting name and the folders made for it. AddHelpLink is the usual way in,
// HelpLinkFields gives what such a link must contain, and Loaded fetches what it does contain.
// Both sides build on TargetDirectory and IconPath, so a change there moves input and expectation
// together. Tests that touch the real Programs folder compare it with a listing taken beforehand
// or look only below the product's own folder.
class Shortcuts : public ShortcutTest {
protected:
    // The help viewer's fields, as the installer passes them.
    int AddHelpLink(const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix) {
        // The result is 0 for a refused text as well as for a written link, so a caller has to
        // look at the disk to learn which of the two happened.
        return AddProgramsShortcut(TargetDirectory().c_str(), TEXT("Viewer.exe"), nullptr,
                                   IconPath().c_str(), TEXT("%HOMEDRIVE%%HOMEPATH%"), subfolder,
                                   name, TEXT("Help of the suite"), SW_SHOWNORMAL, suffix);
    }
    // The closing backslash is needed: directory and file name are joined with nothing between
    // them.
    WideString TargetDirectory() const { return Root() + TEXT("\\commonfiles\\help\\Viewer\\"); }
    WideString IconPath() const { return Root() + TEXT("\\commonfiles\\help\\Viewer\\v.ico"); }
    // The second field is empty because AddHelpLink passes a null argument text, which reads back
    // as an empty one. The 0 is the icon index, which AddHelpLink has no parameter for.
    LinkFields HelpLinkFields() const {
        return {TargetDirectory() + TEXT("Viewer.exe"),
                TEXT(""),
                TEXT("%HOMEDRIVE%%HOMEPATH%"),
                TEXT("Help of the suite"),
                IconPath(),
                0,
                SW_SHOWNORMAL};
    }

    LinkFields Loaded(const WideString& file) {
        LinkFields fields;
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function
        // returning void. After a failed load the caller's comparison still runs, on whatever the
        // fields then hold.
        EXPECT_TRUE(LoadLink(file, fields)) << testbed::Narrow(file);
        return fields;
    }
};

TEST_F(Shortcuts, TheProgramsFolderFollowsTheSizeQueryConvention) {
    WideString folder = Programs();
    // A fill too small empties the first character and writes nothing else.
    ExpectSizeQuery(
        [](WCHAR* buffer, int capacity) {
            return GetProgramsFolder(buffer, static_cast<unsigned>(capacity));
        },
        folder, {false, true});
    // Subfolders therefore have to bring their own leading backslash; the tests below append them
    // straight to this path.
    EXPECT_NE(folder.back(), WCHAR('\\'));
}

// An administrator (as every Wine process is, and as an elevated one on Windows) gets the
// all-users folder; others their own.
TEST_F(Shortcuts, TheProgramsFolderIsTheAllUsersOneExactlyForAnAdministrator) {
    WCHAR expected[MAX_PATH + 1] = {};
    // Only the branch matching the rights of the running process is tested in a given run. The
    // final FALSE asks for the path without creating the folder, and ASSERT stops the test before
    // an unfilled buffer could be compared.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, expected,
                                        IsUserAdmin() ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS,
                                        FALSE));
    EXPECT_EQ(Programs(), WideString(expected));
}

TEST_F(Shortcuts, AHelpLinkIsWrittenWithItsFieldsAndItsFolders) {
    EXPECT_EQ(AddHelpLink(HelpSubfolder().c_str(), TEXT("N"), TEXT("R")), 0);
    WideString product = TEXT("\\") + Product();
    // The whole tree below the product folder is compared, so a stray file or a further folder
    // would fail the test as surely as a missing link.
    EXPECT_EQ(testbed::Tree(Programs() + product),
              (std::vector<WideString>{TEXT("Help"), TEXT("Help\\N R.lnk")}));
    EXPECT_EQ(Loaded(Programs() + HelpSubfolder() + TEXT("N R.lnk")), HelpLinkFields());
}

TEST_F(Shortcuts, TheLinkPathIsSubfolderBackslashNameBlankSuffixLnk) {
    auto cases = CompositionCases();
    // The creating side keeps the blank before an empty suffix too.
    cases.push_back({"empty suffix keeps the blank", TEXT("\\InstallSupport Test Product\\Help\\"),
                     TEXT("N"), TEXT(""), TEXT("\\InstallSupport Test Product\\Help\\N .lnk")});
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            // Taken anew for each case, so links already in this Programs folder do not matter and
            // one case's leftovers are not blamed on the next.
            auto before = testbed::Tree(Programs());
            EXPECT_EQ(AddHelpLink(c.subfolder, c.name, c.suffix), 0);
            EXPECT_TRUE(testbed::Exists(Programs() + c.link));
            EXPECT_EQ(Loaded(Programs() + c.link), HelpLinkFields());
            // Nothing else was written: the link and the folders made for it taken away, the
            // Programs folder is as it was.
            testbed::Remove(Programs() + c.link);
            // Both possible top folders are removed whatever the case used. With the link gone the
            // product folder can still hold an empty Help folder, so this removal has to take
            // subfolders too.
            testbed::Remove(Programs() + TEXT("\\") + Product());
            testbed::Remove(Programs() + TEXT("\\Help"));
            EXPECT_EQ(testbed::Tree(Programs()), before);
        });
    }
}

TEST_F(Shortcuts, TheTargetIsDirectoryAndFileAndAnArgumentNullIsNoArgument) {
    // Here the target exists on disk when the link is made; two bytes are enough, since nothing
    // runs it.
    testbed::WriteBytes(TargetDirectory() + TEXT("Viewer.exe"), "MZ");
    EXPECT_EQ(AddHelpLink(HelpSubfolder().c_str(), TEXT("N"), TEXT("R")), 0);
    LinkFields fields = Loaded(Programs() + HelpSubfolder() + TEXT("N R.lnk"));
    EXPECT_EQ(fields.path, TargetDirectory() + TEXT("Viewer.exe"));
    EXPECT_EQ(fields.arguments, TEXT(""));
}

TEST_F(Shortcuts, SavingAgainReplacesTheLink) {
    EXPECT_EQ(AddHelpLink(HelpSubfolder().c_str(), TEXT("N"), TEXT("R")), 0);
    // Same subfolder, name and suffix, hence the same link file, while the target, arguments,
    // working directory, description, icon and show command all differ. A value left over from the
    // first save would show.
    EXPECT_EQ(AddProgramsShortcut(TEXT("C:\\Other\\"), TEXT("o.exe"), TEXT("-x"), TEXT("o.ico"),
                                  TEXT("C:\\"), HelpSubfolder().c_str(), TEXT("N"), TEXT("other"),
                                  SW_SHOWMAXIMIZED, TEXT("R")),
              0);
    EXPECT_EQ(Loaded(Programs() + HelpSubfolder() + TEXT("N R.lnk")),
              (LinkFields{TEXT("C:\\Other\\o.exe"), TEXT("-x"), TEXT("C:\\"), TEXT("other"),
                          TEXT("o.ico"), 0, SW_SHOWMAXIMIZED}));
}

TEST_F(Shortcuts, TheRevisionComesFromTheInstallationTheLiteralOrTheFileBesideTheProgram) {
    // Each source yields a different revision, 18.2 here, L3 from the local file and 18.1 from the
    // literal, so the link's name tells which one was used.
    WriteInstallationFile(R"(<r startMenuShortcutAppendRevision="18.2"/>)");
    testbed::WriteBytes(LocalFile(), R"(<r startMenuShortcutAppendRevision="L3"/>)");
    WideString subfolder = HelpSubfolder();
    WideString icon = IconPath(), directory = TargetDirectory();
    auto fields = HelpLinkFields();
    EXPECT_EQ(AddProgramsShortcutWithRevision(directory.c_str(), TEXT("Viewer.exe"), nullptr,
                                              icon.c_str(), TEXT("%HOMEDRIVE%%HOMEPATH%"),
                                              subfolder.c_str(), TEXT("N"),
                                              TEXT("Help of the suite"), SW_SHOWNORMAL),
              0);
    EXPECT_EQ(AddProgramsShortcutWithLiteralRevision(directory.c_str(), TEXT("Viewer.exe"), nullptr,
                                                     icon.c_str(), TEXT("%HOMEDRIVE%%HOMEPATH%"),
                                                     subfolder.c_str(), TEXT("N"),
                                                     TEXT("Help of the suite"), SW_SHOWNORMAL),
              0);
    EXPECT_EQ(AddProgramsShortcutWithLocalRevision(directory.c_str(), TEXT("Viewer.exe"), nullptr,
                                                   icon.c_str(), TEXT("%HOMEDRIVE%%HOMEPATH%"),
                                                   subfolder.c_str(), TEXT("N"),
                                                   TEXT("Help of the suite"), SW_SHOWNORMAL),
              0);
    // The links were made in the order 18.2, 18.1, L3, but the listing is expected by name.
    EXPECT_EQ(testbed::List(Programs() + subfolder),
              (std::vector<WideString>{TEXT("N 18.1.lnk"), TEXT("N 18.2.lnk"), TEXT("N L3.lnk")}));
    for (const WCHAR* link : {TEXT("N 18.1.lnk"), TEXT("N 18.2.lnk"), TEXT("N L3.lnk")}) {
        SCOPED_TRACE(testbed::Narrow(link));
        EXPECT_EQ(Loaded(Programs() + subfolder + link), fields);
    }
}

TEST_F(Shortcuts, WithoutARevisionTheLinkNameEndsInABlank) {
    // The file is readable but lacks the revision attribute, so the suffix is empty: "N", blank,
    // nothing, ".lnk" gives "N .lnk".
    WriteInstallationFile(R"(<r startMenuFolderName="S"/>)");
    WideString subfolder = HelpSubfolder(), icon = IconPath(), directory = TargetDirectory();
    EXPECT_EQ(AddProgramsShortcutWithRevision(directory.c_str(), TEXT("Viewer.exe"), nullptr,
                                              icon.c_str(), TEXT("%HOMEDRIVE%%HOMEPATH%"),
                                              subfolder.c_str(), TEXT("N"),
                                              TEXT("Help of the suite"), SW_SHOWNORMAL),
              0);
    EXPECT_EQ(testbed::List(Programs() + subfolder), std::vector<WideString>{TEXT("N .lnk")});
}

struct RefusedCase {
    const char* description;
    const WCHAR* subfolder;
    const WCHAR* name;
    const WCHAR* suffix;
};

// Texts that would lead out of the Programs folder, or to a device, write nothing at all:
// no link and no folder, inside the Programs folder or outside it.
TEST_F(Shortcuts, TextsThatCouldLeaveTheProgramsFolderWriteNothing) {
    // A parent step is refused even where it would stay inside: "\S\Help\" with "..\..\N" and "R"
    // resolves to "N R.lnk" directly in the Programs folder. The last case would be "CON .lnk",
    // which Windows can still take for the device despite blank and extension.
    const RefusedCase cases[] = {
        {"parent in the folder name", TEXT("\\..\\..\\Escaped\\Help\\"), TEXT("N"), TEXT("R")},
        {"parent hidden by a blank", TEXT("\\.. \\Escaped\\Help\\"), TEXT("N"), TEXT("R")},
        {"parent in the suffix", TEXT("\\S\\Help\\"), TEXT("N"), TEXT("x\\..\\..\\..\\R")},
        {"parent in the name", TEXT("\\S\\Help\\"), TEXT("..\\..\\N"), TEXT("R")},
        {"drive in the folder name", TEXT("\\C:\\Escaped\\"), TEXT("N"), TEXT("R")},
        {"forward slashes", TEXT("\\S/../../Escaped\\"), TEXT("N"), TEXT("R")},
        {"network path in the name", TEXT(""), TEXT("\\\\server\\share\\N"), TEXT("R")},
        {"network path in the suffix", TEXT("\\S\\"), TEXT("N"), TEXT("\\\\server\\R")},
        {"no leading separator", TEXT("Escaped\\Help\\"), TEXT("N"), TEXT("R")},
        {"stream", TEXT("\\S\\"), TEXT("N"), TEXT("R:stream")},
        {"forbidden character", TEXT("\\S\\"), TEXT("N"), TEXT("R*")},
        {"control character", TEXT("\\S\x01\\"), TEXT("N"), TEXT("R")},
        {"device in the suffix", TEXT("\\S\\"), TEXT("N"), TEXT("x\\NUL")},
        {"device as the name", TEXT("\\S\\"), TEXT("CON"), TEXT("")},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            auto before = testbed::Tree(Programs());
            // Refusal is silent, so the unchanged tree on the next line is the real proof.
            EXPECT_EQ(AddHelpLink(c.subfolder, c.name, c.suffix), 0);
            EXPECT_EQ(testbed::Tree(Programs()), before);
            WideString startMenu = Programs();
            // The function receives only the characters and cannot shorten the string itself, so
            // c_str() is used below to read up to the first null.
            StripLastComponent(startMenu.data());
            EXPECT_FALSE(testbed::Exists(startMenu.c_str() + WideString(TEXT("Escaped"))));
            // No separator is missing here: "Escaped\Help\" without a leading backslash would turn
            // "Programs" into a sibling folder "ProgramsEscaped".
            EXPECT_FALSE(testbed::Exists(Programs() + TEXT("Escaped")));
        });
    }
}

TEST_F(Shortcuts, CreateShellLinkWritesEveryFieldAndTheFoldersOnTheWay) {
    // The path lies in the scratch folder because CreateShellLink takes a full path and does not
    // look up the Programs folder.
    WideString link = testbed::Scratch() + TEXT("\\a\\b\\c\\Link.lnk");
    EXPECT_EQ(CreateShellLink(link.c_str(), TEXT("C:\\Tools\\tool.exe"), TEXT("--open \"x y\""),
                              TEXT("C:\\Work"), TEXT("A tool"), TEXT("C:\\Tools\\tool.ico"), 3,
                              SW_SHOWMINNOACTIVE),
              0);
    EXPECT_EQ(Loaded(link),
              (LinkFields{TEXT("C:\\Tools\\tool.exe"), TEXT("--open \"x y\""), TEXT("C:\\Work"),
                          TEXT("A tool"), TEXT("C:\\Tools\\tool.ico"), 3, SW_SHOWMINNOACTIVE}));
}

// The save's failure comes back as its code.
TEST_F(Shortcuts, CreateShellLinkWhereAFileBlocksTheFolderWritesNothing) {
    testbed::WriteBytes(testbed::Scratch() + TEXT("\\blocked"), "file");
    WideString link = testbed::Scratch() + TEXT("\\blocked\\Link.lnk");
    // Any failing HRESULT will do, as the exact code is the system's choice.
    EXPECT_TRUE(FAILED(CreateShellLink(link.c_str(), TEXT("C:\\t.exe"), nullptr, TEXT(""), TEXT(""),
                                       TEXT(""), 0, SW_SHOWNORMAL)));
    // The file in the way must survive with its content, neither replaced by a folder nor
    // overwritten.
    EXPECT_EQ(testbed::ReadBytes(testbed::Scratch() + TEXT("\\blocked")), "file");
    EXPECT_FALSE(testbed::IsDirectory(testbed::Scratch() + TEXT("\\blocked")));
}

}  // namespace
