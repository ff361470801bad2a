// The installer program where only the simulation can take the machine: how often it reads
// the release information, and every call it makes failing in turn.
#include <map>
#include <string>
#include <vector>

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

// Each value is queried and filled, and before each the file is judged by a read of its own.
// A read opens the file and the installation root, whose final paths it compares.
TEST_F(HelpProgramFaults, OneRunReadsTheReleaseInformationSixTimes) {
    WCHAR line[] = u"AddHelpShortcut.exe";
    EXPECT_EQ(Install(line), 0);
    EXPECT_TRUE(sim::shell::ReadLink(std::u16string(sim::shell::kUserPrograms) +
                                     u"\\S\\Help\\TALVO Help R.lnk"));
    EXPECT_EQ(sim::Calls("ReadFile"), 6);
    // And the new link's name tried once before the save.
    EXPECT_EQ(sim::Calls("CreateFileW"), 6 * 2 + 1);
}

// Whatever fails, the program ends with 0, gives back everything it obtained and writes
// nowhere but below the Programs folder.
TEST_F(HelpProgramFaults, EveryFailingCallStillEndsWithZeroAndReleasesEverything) {
    const char* apis[] = {
        "GetModuleFileNameW",   "CreateFileW",          "ReadFile",
        "SetFilePointer",       "MultiByteToWideChar",  "OpenThreadToken",
        "OpenProcessToken",     "DuplicateToken",       "AllocateAndInitializeSid",
        "LocalAlloc",           "AccessCheck",          "SHGetSpecialFolderPathW",
        "CreateDirectoryW",     "CoInitialize",         "CoCreateInstance",
        "QueryInterface",       "SysAllocString",       "IPersistFile::Save",
        "IShellLinkW::SetPath", "PathRemoveBackslashW",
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
