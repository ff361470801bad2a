// A release information file that another holder lets go of while the installer tries it
// again: the installer waits for it and then reads it, as it would a scanner's brief hold.
// (A real holder on another thread, with real time: the simulated ring shows the same with
// its clock, held_release_file_simulated_test.cpp.)
#include "help_shortcut/install_help_shortcut.h"
#include "shortcut_fixture.h"

namespace {

class HeldReleaseFileBriefly : public AdministratorProcessTest {};

struct Holder {
    HANDLE file;
    DWORD milliseconds;
};

DWORD WINAPI LetGoLater(void* parameter) {
    const auto* holder = static_cast<const Holder*>(parameter);
    Sleep(holder->milliseconds);
    CloseHandle(holder->file);
    return 0;
}

TEST_F(HeldReleaseFileBriefly, TheInstallerReadsItOnceItIsLetGo) {
    WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                          "\" startMenuShortcutAppendRevision=\"18.2\"/>");
    // Held without sharing for a third of the second the installer tries for.
    Holder holder{CreateFileW(InstallationFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  300};
    ASSERT_NE(holder.file, INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE thread = CreateThread(nullptr, 0, LetGoLater, &holder, 0, nullptr);
    ASSERT_TRUE(thread) << GetLastError();
    EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(testbed::Exists(ProductIn(commonPrograms_) + TEXT("\\Help\\TALVO Help 18.2.lnk")));
}

}  // namespace
