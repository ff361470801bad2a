// Tests that place links in the Start Menu: the installation's release information (from
// ReleaseInfoTest) and the Programs folder as the library finds it. Each test works in a
// product folder of its own below the Programs folder and removes it afterwards (on Windows
// the Start Menu outlives a test).
#pragma once

#include <string>
#include <vector>

#include "release_fixture.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupport/shortcuts.h"

#ifndef _WIN32
#include "simulated/machine.h"
#endif

// The path the shell gives for a special folder, such as CSIDL_PROGRAMS.
inline WideString SpecialFolder(int csidl) {
    WCHAR path[MAX_PATH + 1] = {};
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE));
    return path;
}

class ShortcutTest : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        programs_ = ProgramsFolder();
        ASSERT_FALSE(programs_.empty());
        CleanUp();
    }
    void TakeDown() override {
        CleanUp();
        ReleaseInfoTest::TakeDown();
    }

    // The Programs folder the library picks now (query, then fill).
    static WideString ProgramsFolder() {
        int capacity = GetProgramsFolder(nullptr, 0);
        OwnedString folder(AllocateString(static_cast<std::size_t>(capacity)));
        EXPECT_EQ(GetProgramsFolder(folder.get(), static_cast<unsigned>(capacity)), 0);
        return folder.get();
    }

    WideString Programs() const { return programs_; }
    // The product folder this test works in, and the subfolder the installer would compose.
    static WideString Product() { return TEXT("InstallSupport Test Product"); }
    static WideString HelpSubfolder() { return TEXT("\\") + Product() + TEXT("\\Help\\"); }
    // Removed before and after each test, in both Programs folders.
    virtual std::vector<WideString> Leftovers() const {
        return {Product(), TEXT("Help"), TEXT("N R.lnk"), TEXT("N .lnk")};
    }

private:
    void CleanUp() {
        for (const auto& name : Leftovers()) testbed::Remove(programs_ + TEXT("\\") + name);
    }

    WideString programs_;
};

// A process with an administrator's full token, as every Wine process has (the simulated one
// is given it), and both Programs folders at hand; the product folder is removed from both
// before and after each test. A standard user's side is taken by a StandardUserThread.
class AdministratorProcessTest : public ShortcutTest {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        if (FailedFatally()) return;
#ifndef _WIN32
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
#endif
        ASSERT_EQ(IsUserAdmin(), 1) << "the process is expected to run as an administrator";
        commonPrograms_ = SpecialFolder(CSIDL_COMMON_PROGRAMS);
        userPrograms_ = SpecialFolder(CSIDL_PROGRAMS);
        ASSERT_NE(commonPrograms_, userPrograms_);
        RemoveProduct();
    }
    void TakeDown() override {
        RemoveProduct();
        ShortcutTest::TakeDown();
    }

    static WideString ProductIn(const WideString& programs) {
        return programs + TEXT("\\") + Product();
    }

    WideString commonPrograms_, userPrograms_;

private:
    void RemoveProduct() {
        for (const auto& programs : {commonPrograms_, userPrograms_})
            if (!programs.empty()) testbed::Remove(ProductIn(programs));
    }
};
