// The installer program where only the simulation can take the machine: how often it reads
// the release information, and every call it makes failing in turn.
#include <map>
#include <string>
#include <vector>

#include "InstallSupportProgramInterface/system_folders.h"
#include "program_runs.h"
#include "release_fixture.h"
#include "simulated/com_objects.h"
#include "simulated/machine.h"
#include "simulated/shell_link.h"

namespace {

using sim::tokens::Rights;

// Each test counts only its own calls: the fixture makes none.
class HelpProgramFaults : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        WriteInstallationFile(
            R"(<r startMenuFolderName="S" startMenuShortcutAppendRevision="R"/>)");
    }
};

// One read gives both values: it opens the file and the installation root, whose final paths
// it compares. The Programs folder is asked for once, for the link and the search, and the
// system's folders not at all: the search removes none.
TEST_F(HelpProgramFaults, OneRunReadsTheReleaseInformationOnceAndAsksForTheProgramsFolderOnce) {
    WCHAR line[] = u"AddHelpShortcut.exe";
    EXPECT_EQ(Install(line), 0);
    EXPECT_TRUE(sim::shell::ReadLink(std::u16string(sim::shell::kUserPrograms) +
                                     u"\\S\\Help\\TALVO Help R.lnk"));
    EXPECT_EQ(sim::Calls("ReadFile"), 1);
    // And the new link's name tried once before the save.
    EXPECT_EQ(sim::Calls("CreateFileW"), 2 + 1);
    EXPECT_EQ(sim::Calls("AccessCheck"), 1);
    EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW"), 1);
    // The release file, opened where its path says, is judged by its handle alone: none of its
    // components is looked at by its attributes.
    EXPECT_EQ(sim::Calls("GetFileAttributesW"), 0);
    // The installation root from one request for the program's path.
    EXPECT_EQ(sim::Calls("GetModuleFileNameW"), 1);
}

// An earlier folder name's link that the installation's search deletes leaves its folders
// empty, and they are judged against the system's folders: the shell is asked for the
// Programs folder once and for each of the others, the Programs folder being the run's own
// answer among them.
TEST_F(HelpProgramFaults, FoldersTheSearchEmptiesAskTheShellForTheProgramsFolderNoMore) {
    WCHAR line[] = u"AddHelpShortcut.exe";
    EXPECT_EQ(Install(line), 0);
    const std::u16string programs = sim::shell::kUserPrograms;
    const auto link = sim::fs::Read(programs + u"\\S\\Help\\TALVO Help R.lnk");
    ASSERT_TRUE(link);
    ASSERT_TRUE(sim::fs::Write(programs + u"\\Old\\Help\\TALVO Help R.lnk", *link));
    const int asked = sim::Calls("SHGetSpecialFolderPathW");
    EXPECT_EQ(Install(line), 0);
    EXPECT_FALSE(sim::fs::Exists(programs + u"\\Old"));
    EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW") - asked,
              static_cast<int>(1 + SystemFolders::kCount - 1));
}

// Whatever fails, the program ends with 0, gives back everything it obtained and writes
// nowhere but below the Programs folder.
TEST_F(HelpProgramFaults, EveryFailingCallStillEndsWithZeroAndReleasesEverything) {
    const char* apis[] = {
        "GetModuleFileNameW",
        "CreateFileW",
        "ReadFile",
        "SetFilePointer",
        "MultiByteToWideChar",
        "OpenThreadToken",
        "OpenProcessToken",
        "DuplicateToken",
        "AllocateAndInitializeSid",
        "LocalAlloc",
        "AccessCheck",
        "SHGetSpecialFolderPathW",
        "NtCreateFile",
        "CoInitialize",
        "CoCreateInstance",
        "QueryInterface",
        "SHCreateMemStream",
        "IPersistStream::Save",
        "IShellLinkW::SetPath",
        "PathRemoveBackslashW",
        "GetProcAddress",
        "GetFileInformationByHandleEx",
        "GetFinalPathNameByHandleW",
        "IStream::Read",
        "WriteFile",
    };
    for (const char* api : apis) {
        for (int nth : {1, 2, 0}) {
            RunCase(std::string(api) + " #" + std::to_string(nth), [&] {
                sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
                // Some of the calls are made once only: the second has nothing to fail there.
                auto rule = sim::FailCall(api, nth);
                if (nth == 2) rule.MayNotFire();
                WCHAR line[] = u"AddHelpShortcut.exe";
                EXPECT_EQ(Install(line), 0);
                EXPECT_EQ(sim::ComInitializationDepth(), 0);
                // Nothing but the installation, the Programs folders and what lies below them.
                EXPECT_EQ(sim::fs::List(u"C:\\"),
                          (std::vector<std::u16string>{u"ProgramData", u"Talvo Suite", u"Users"}));
            });
        }
    }
}

}  // namespace
