// A folder name that happens to be one of the system's own Start Menu folders: the remover
// takes away the link and the Help folder it made there, and keeps the system's folder even
// when nothing else is left in it (as in a fresh Wine prefix, where both are empty).
#include "program_runs.h"
#include "shortcut_fixture.h"

namespace {

struct SystemFolderCase {
    const char* folderName;  // as the release information gives it
    int csidl;               // the shell's folder it names in the all-users Programs folder
};

void PrintTo(const SystemFolderCase& c, std::ostream* out) { *out << c.folderName; }

class SystemFolders : public AdministratorProcessTest,
                      public ::testing::WithParamInterface<SystemFolderCase> {};

TEST_P(SystemFolders, TheRemoverKeepsTheSystemsFolder) {
    const WideString folder = SpecialFolder(GetParam().csidl);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(testbed::IsDirectory(folder));
    const auto before = testbed::Tree(folder);
    WriteInstallationFile(std::string("<r startMenuFolderName=\"") + GetParam().folderName +
                          "\" startMenuShortcutAppendRevision=\"18.2\"/>");

    EXPECT_EQ(Install(), 0);
    ASSERT_TRUE(testbed::Exists(folder + TEXT("\\Help\\TALVO Help 18.2.lnk")));
    EXPECT_EQ(Remove(), 0);

    EXPECT_TRUE(testbed::IsDirectory(folder));
    EXPECT_EQ(testbed::Tree(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Known, SystemFolders,
                         ::testing::Values(SystemFolderCase{"StartUp", CSIDL_COMMON_STARTUP},
                                           SystemFolderCase{"Administrative Tools",
                                                            CSIDL_COMMON_ADMINTOOLS}),
                         [](const ::testing::TestParamInfo<SystemFolderCase>& info) {
                             return info.param.csidl == CSIDL_COMMON_STARTUP
                                        ? std::string("Startup")
                                        : std::string("AdministrativeTools");
                         });

}  // namespace
