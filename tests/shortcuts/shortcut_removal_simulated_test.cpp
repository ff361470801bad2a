// Deletion and pruning where only the simulation can take the machine: whose Programs folder
// (chosen anew at every call), a Programs folder that cannot be had, the room of 520
// characters, and failing platform calls.
#include <functional>

#include "shortcut_fixture.h"
#include "simulated/machine.h"
#include "simulated/shell_folders.h"
#include "simulated/tokens.h"
#include "InstallSupport/shortcuts.h"

namespace {

using sim::tokens::Rights;

constexpr const char16_t* kSubfolder = u"\\S\\Help\\";

class ShortcutRemovalFaults : public ShortcutTest {
protected:
    std::vector<WideString> Leftovers() const override { return {u"S"}; }

    // The same product folder, Help folder and link in both Programs folders.
    static void LayInBoth() {
        for (const char16_t* programs : {sim::shell::kUserPrograms, sim::shell::kCommonPrograms})
            sim::fs::Write(std::u16string(programs) + kSubfolder + u"N R.lnk", "L");
    }
    static std::u16string Link(const char16_t* programs) {
        return std::u16string(programs) + kSubfolder + u"N R.lnk";
    }
    static std::u16string Help(const char16_t* programs) {
        return std::u16string(programs) + kSubfolder;
    }
    static std::u16string Product(const char16_t* programs) {
        return std::u16string(programs) + u"\\S";
    }
};

struct RightsCase {
    const char* description;
    Rights process;
    std::optional<Rights> thread;
    const char16_t* programs;  // the one the operations work in
    const char16_t* other;
};

// Each operation asks whose folder it is when it is called: a change of rights between two
// calls moves the next one to the other folder.
TEST_F(ShortcutRemovalFaults, EachCallWorksInTheProgramsFolderOfTheRightsItRunsWith) {
    const RightsCase cases[] = {
        {"elevated administrator", Rights::ElevatedAdministrator, std::nullopt,
         sim::shell::kCommonPrograms, sim::shell::kUserPrograms},
        {"standard user", Rights::StandardUser, std::nullopt, sim::shell::kUserPrograms,
         sim::shell::kCommonPrograms},
        {"administrator not elevated", Rights::FilteredAdministrator, std::nullopt,
         sim::shell::kUserPrograms, sim::shell::kCommonPrograms},
        {"thread of a standard user in an elevated process", Rights::ElevatedAdministrator,
         Rights::StandardUser, sim::shell::kUserPrograms, sim::shell::kCommonPrograms},
        {"elevated thread in a standard process", Rights::StandardUser,
         Rights::ElevatedAdministrator, sim::shell::kCommonPrograms, sim::shell::kUserPrograms},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            LayInBoth();
            sim::tokens::SetProcessRights(c.process);
            sim::tokens::SetThreadImpersonation(c.thread);
            EXPECT_EQ(DeleteProgramsShortcut(kSubfolder, u"N", u"R"), 0);
            EXPECT_FALSE(sim::fs::Exists(Link(c.programs)));
            EXPECT_TRUE(sim::fs::Exists(Link(c.other)));
            EXPECT_EQ(RemoveProgramsPathIfEmpty(kSubfolder), 0);
            EXPECT_FALSE(sim::fs::Exists(Help(c.programs)));
            EXPECT_EQ(RemoveProgramsFolderIfEmpty(u"S"), 0);
            EXPECT_FALSE(sim::fs::Exists(Product(c.programs)));
            EXPECT_TRUE(sim::fs::Exists(Link(c.other)));
        });
    }
}

TEST_F(ShortcutRemovalFaults, RightsThatChangeBetweenTwoCallsMoveTheSecondOne) {
    LayInBoth();
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    DeleteProgramsShortcut(kSubfolder, u"N", u"R");
    sim::tokens::SetProcessRights(Rights::StandardUser);
    RemoveProgramsPathIfEmpty(kSubfolder);  // the user's Help still holds the link
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    EXPECT_TRUE(sim::fs::IsDirectory(Help(sim::shell::kCommonPrograms)));
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    RemoveProgramsPathIfEmpty(kSubfolder);
    sim::tokens::SetProcessRights(Rights::StandardUser);
    RemoveProgramsFolderIfEmpty(u"S");  // the user's product folder still holds Help
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    EXPECT_TRUE(sim::fs::IsDirectory(Product(sim::shell::kCommonPrograms)));
    EXPECT_FALSE(sim::fs::Exists(Help(sim::shell::kCommonPrograms)));
}

// A failing step of the administrator test counts as a standard user.
TEST_F(ShortcutRemovalFaults, AFailedAdministratorTestMeansTheUsersOwnFolder) {
    LayInBoth();
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    sim::FailCall("AccessCheck");
    EXPECT_EQ(DeleteProgramsShortcut(kSubfolder, u"N", u"R"), 0);
    EXPECT_FALSE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kCommonPrograms)));
}

struct UnavailableCase {
    const char* description;
    std::function<void()> arrange;
};

// Without a Programs folder every composition would start at the empty text, that is below
// the current drive's root: nothing is deleted or removed anywhere.
TEST_F(ShortcutRemovalFaults, WithoutAProgramsFolderNothingAtAllIsTouched) {
    const UnavailableCase cases[] = {
        {"the shell knows no such folder",
         [] { sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, std::nullopt); }},
        {"the folder does not exist", [] { sim::fs::Remove(sim::shell::kUserPrograms); }},
        {"the shell's call fails", [] { sim::FailCall("SHGetSpecialFolderPathW"); }},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            sim::fs::MakeDirectories(u"C:\\S\\Help");  // what an empty Programs folder would reach
            sim::fs::Write(u"C:\\S\\Help\\N R.lnk", "L");
            sim::fs::Write(u"C:\\S\\Help\\N.lnk", "L");
            sim::fs::Write(u"C:\\S\\Help\\N .lnk", "L");
            sim::fs::MakeDirectories(u"C:\\Help");
            sim::fs::MakeDirectories(u"C:\\Empty");
            sim::fs::Write(Link(sim::shell::kCommonPrograms), "L");
            c.arrange();
            EXPECT_EQ(DeleteProgramsShortcut(kSubfolder, u"N", u"R"), 0);
            EXPECT_EQ(DeleteProgramsShortcutWithRevision(kSubfolder, u"N"), 0);
            EXPECT_EQ(DeleteProgramsShortcutWithoutRevision(kSubfolder, u"N"), 0);
            EXPECT_EQ(RemoveProgramsPathIfEmpty(u"\\\\Help\\"), 0);
            EXPECT_EQ(RemoveProgramsPathIfEmpty(u"\\Empty"), 0);
            EXPECT_EQ(RemoveProgramsFolderIfEmpty(u"Empty"), 0);
            EXPECT_EQ(sim::Calls("DeleteFileW"), 0);
            EXPECT_EQ(sim::Calls("PathFileExistsW"), 0);
            EXPECT_EQ(sim::fs::List(u"C:\\S\\Help"),
                      (std::vector<std::u16string>{u"N .lnk", u"N R.lnk", u"N.lnk"}));
            EXPECT_TRUE(sim::fs::IsDirectory(u"C:\\Help"));
            EXPECT_TRUE(sim::fs::IsDirectory(u"C:\\Empty"));
            EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kCommonPrograms)));
        });
    }
}

struct OperationCase {
    const char* description;
    std::function<void()> operation;
};

// The Programs folder is read under the size query; one that has grown by the fill is taken
// as not had, rather than used cut or unterminated.
TEST_F(ShortcutRemovalFaults, AProgramsFolderThatGrowsBetweenQueryAndFillIsNotUsed) {
    const std::u16string longer = std::u16string(sim::shell::kUserPrograms) + u" and more";
    const OperationCase cases[] = {
        {"the deletion", [] { EXPECT_EQ(DeleteProgramsShortcut(kSubfolder, u"N", u"R"), 0); }},
        {"the pruning", [] { EXPECT_EQ(RemoveProgramsPathIfEmpty(u"\\Empty"), 0); }},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            LayInBoth();
            sim::fs::Write(longer + kSubfolder + u"N R.lnk", "L");
            sim::fs::MakeDirectories(longer + u"\\Empty");
            sim::fs::MakeDirectories(std::u16string(sim::shell::kUserPrograms) + u"\\Empty");
            sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, std::u16string(sim::shell::kUserPrograms));
            int before = sim::Calls("SHGetSpecialFolderPathW");
            sim::BeforeCall("SHGetSpecialFolderPathW", before + 2,
                            [&] { sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, longer); });
            c.operation();
            EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW"), before + 2);
            EXPECT_EQ(sim::Calls("DeleteFileW"), 0);
            EXPECT_EQ(sim::Calls("PathFileExistsW"), 0);
            EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
            EXPECT_TRUE(sim::fs::Exists(longer + kSubfolder + u"N R.lnk"));
            EXPECT_TRUE(sim::fs::IsDirectory(longer + u"\\Empty"));
            EXPECT_TRUE(
                sim::fs::IsDirectory(std::u16string(sim::shell::kUserPrograms) + u"\\Empty"));
        });
    }
}

// A missing relative path names nothing: no folder is even looked at.
TEST_F(ShortcutRemovalFaults, ANullRelativePathRemovesNothing) {
    EXPECT_EQ(RemoveProgramsPathIfEmpty(nullptr), 0);
    EXPECT_EQ(sim::Calls("PathFileExistsW"), 0);
    EXPECT_EQ(sim::Calls("_wrmdir"), 0);
}

// A folder name with a trailing backslash still has its parents pruned, one by one, up to
// and without the Programs folder.
TEST_F(ShortcutRemovalFaults, AFolderNameEndingInABackslashIsPrunedLikeWithout) {
    const std::u16string product = std::u16string(sim::shell::kUserPrograms) + u"\\S\\Product";
    sim::fs::MakeDirectories(product);
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(u"S\\Product\\"), 0);
    EXPECT_FALSE(sim::fs::Exists(product));
    EXPECT_FALSE(sim::fs::Exists(std::u16string(sim::shell::kUserPrograms) + u"\\S"));
    EXPECT_TRUE(sim::fs::IsDirectory(sim::shell::kUserPrograms));
    EXPECT_EQ(sim::Calls("_wrmdir"), 2);
}

// The Programs folder of the given length, and a folder name of the given length below it
// (components of at most 200 characters).
std::u16string FolderNameOfLength(std::size_t length) {
    std::u16string name;
    while (name.size() < length) {
        if (!name.empty()) name += u'\\';
        name += std::u16string(std::min<std::size_t>(200, length - name.size()), u'n');
    }
    return name;
}

// Programs folder, backslash and folder name: at most the 247 characters of a folder the
// installer can create (CreateDirectoryW's limit). A longer one was never the installer's; it
// is not cut, it removes nothing.
TEST_F(ShortcutRemovalFaults, TheFolderPathHasRoomFor247CharactersAndNoMore) {
    const std::u16string programs = u"C:\\" + std::u16string(100, u'p') + u"\\Programs";
    for (std::size_t total : {247u, 248u, 600u}) {
        RunCase(std::to_string(total) + " characters", [&] {
            sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, programs);
            sim::fs::MakeDirectories(programs);
            std::u16string name = FolderNameOfLength(total - programs.size() - 1);
            std::u16string folder = programs + u"\\" + name;
            ASSERT_EQ(folder.size(), total);
            sim::fs::MakeDirectories(folder);
            EXPECT_EQ(RemoveProgramsFolderIfEmpty(name.c_str()), 0);
            EXPECT_EQ(sim::fs::Exists(folder), total > 247);
        });
    }
}

// The parent of a product folder that could not be removed is not tried.
TEST_F(ShortcutRemovalFaults, AProductFolderThatStaysKeepsItsParentsFromBeingTried) {
    const std::u16string suite = std::u16string(sim::shell::kUserPrograms) + u"\\S";
    sim::fs::MakeDirectories(suite + u"\\Suite 18");
    sim::FailCall("_wrmdir");
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(u"S\\Suite 18"), 0);
    EXPECT_EQ(sim::Calls("_wrmdir"), 1);
    EXPECT_EQ(sim::Calls("IShellFolder::EnumObjects"), 1);
    EXPECT_TRUE(sim::fs::IsDirectory(suite + u"\\Suite 18"));
}

TEST_F(ShortcutRemovalFaults, FailuresOnTheWayAreNotReported) {
    LayInBoth();
    sim::FailCall("DeleteFileW");
    EXPECT_EQ(DeleteProgramsShortcutWithLiteralRevision(kSubfolder, u"N"), 0);
    EXPECT_EQ(DeleteProgramsShortcut(kSubfolder, u"N", u"R"), 0);
    EXPECT_TRUE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    sim::FailCall("IShellFolder::EnumObjects");
    EXPECT_EQ(RemoveProgramsPathIfEmpty(u"\\S\\Empty"), 0);
    sim::fs::MakeDirectories(Help(sim::shell::kUserPrograms) + u"Empty");
    EXPECT_EQ(RemoveProgramsPathIfEmpty(u"\\S\\Help\\Empty"), 0);
    EXPECT_TRUE(sim::fs::Exists(Help(sim::shell::kUserPrograms) + u"Empty"));
}

// The revision read for the deletion is the installation's, or the one beside the program,
// and its buffer is given back (the fixture checks the accounts).
TEST_F(ShortcutRemovalFaults, TheRevisionIsReadUnderTheSizeQuery) {
    WriteInstallationFile(R"(<r startMenuShortcutAppendRevision="R"/>)");
    LayInBoth();
    EXPECT_EQ(DeleteProgramsShortcutWithRevision(kSubfolder, u"N"), 0);
    EXPECT_FALSE(sim::fs::Exists(Link(sim::shell::kUserPrograms)));
    // A query and a fill: the file is opened twice; and the link, with the Programs folder,
    // each once as itself, to see where it lies before it is deleted.
    EXPECT_EQ(sim::Calls("CreateFileW"), 4);
    // With a revision only its own link is tried, each path plain and in quotes.
    EXPECT_EQ(sim::Calls("DeleteFileW"), 2);
}

TEST_F(ShortcutRemovalFaults, AnEmptyRevisionTriesBothFormsOfTheName) {
    WriteInstallationFile(R"(<r/>)");
    EXPECT_EQ(DeleteProgramsShortcutWithRevision(kSubfolder, u"N"), 0);
    EXPECT_EQ(sim::Calls("DeleteFileW"), 4);
    EXPECT_EQ(DeleteProgramsShortcutWithoutRevision(kSubfolder, u"N"), 0);
    EXPECT_EQ(sim::Calls("DeleteFileW"), 6);
}

}  // namespace
