// The installer program where only the simulation can take the machine: how it reads
// the release information, and every call it makes failing in turn.
#include <map>
#include <string>
#include <vector>

#include "help_shortcut/install_help_shortcut.h"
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

// Every read of the release information is a read of its own: it opens the installation root
// and the file afresh to compare where they lie, and reads the file through that handle. And
// the new link's name is tried once, before the save.
TEST_F(HelpProgramFaults, EveryReadOfTheReleaseInformationOpensAndJudgesTheFileAfresh) {
    WCHAR line[] = u"AddHelpShortcut.exe";
    EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, line, SW_SHOWNORMAL), 0);
    EXPECT_TRUE(sim::shell::ReadLink(std::u16string(sim::shell::kUserPrograms) +
                                     u"\\S\\Help\\TALVO Help R.lnk"));
    const std::vector<std::string> calls = sim::CallsAmong({"CreateFileW", "ReadFile"});
    const std::vector<std::string> read = {"CreateFileW", "CreateFileW", "ReadFile"};
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls.size() % read.size(), 1u);
    for (std::size_t at = 0; at + 1 < calls.size(); at += read.size())
        EXPECT_EQ(std::vector<std::string>(calls.begin() + at, calls.begin() + at + read.size()),
                  read)
            << "at call " << at;
    EXPECT_EQ(calls.back(), "CreateFileW");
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
                EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, line, SW_SHOWNORMAL), 0);
                EXPECT_EQ(sim::ComInitializationDepth(), 0);
                // Nothing but the installation, the Programs folders and what lies below them.
                EXPECT_EQ(sim::fs::List(u"C:\\"),
                          (std::vector<std::u16string>{u"ProgramData", u"Talvo Suite", u"Users"}));
            });
        }
    }
}

}  // namespace
