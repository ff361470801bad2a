// Shortcut creation where only the simulation can take the machine: tokens of every kind,
// each failing step of the administrator test, the link object failing, COM's balance, and
// every call's order and result.
#include <cstring>
#include <functional>

#include "shortcut_fixture.h"
#include "simulated/com_objects.h"
#include "simulated/machine.h"

namespace {

using sim::tokens::Rights;

// Each test counts only its own calls: the fixture makes none.
class ShortcutFaults : public ReleaseInfoTest {
protected:
    void AddHelpLink(const WCHAR* subfolder = u"\\S\\Help\\", const WCHAR* suffix = u"R") {
        EXPECT_EQ(AddProgramsShortcut(u"C:\\Root\\Viewer\\", u"V.exe", nullptr, u"C:\\v.ico",
                                      u"%HOMEDRIVE%%HOMEPATH%", subfolder, u"N", u"Help",
                                      SW_SHOWNORMAL, suffix),
                  0);
    }
    std::optional<sim::shell::Link> UserLink() const {
        return sim::shell::ReadLink(std::u16string(sim::shell::kUserPrograms) +
                                    u"\\S\\Help\\N R.lnk");
    }
    std::optional<sim::shell::Link> CommonLink() const {
        return sim::shell::ReadLink(std::u16string(sim::shell::kCommonPrograms) +
                                    u"\\S\\Help\\N R.lnk");
    }
    static std::u16string Folder() {
        int capacity = GetProgramsFolder(nullptr, 0);
        OwnedString folder(AllocateString(static_cast<std::size_t>(capacity)));
        GetProgramsFolder(folder.get(), static_cast<unsigned>(capacity));
        return folder.get();
    }
};

// --- the administrator test -----------------------------------------------------------------

struct RightsCase {
    const char* description;
    Rights process;
    std::optional<Rights> thread;
    SECURITY_IMPERSONATION_LEVEL level;
    int admin;
};

TEST_F(ShortcutFaults, OnlyAnEnabledAdministratorsGroupInTheCurrentTokenPasses) {
    const RightsCase cases[] = {
        {"standard user", Rights::StandardUser, std::nullopt, SecurityImpersonation, 0},
        {"administrator not elevated", Rights::FilteredAdministrator, std::nullopt,
         SecurityImpersonation, 0},
        {"elevated administrator", Rights::ElevatedAdministrator, std::nullopt,
         SecurityImpersonation, 1},
        // The thread's token counts, not the process's.
        {"thread impersonating a standard user", Rights::ElevatedAdministrator,
         Rights::StandardUser, SecurityImpersonation, 0},
        {"thread impersonating a filtered administrator", Rights::ElevatedAdministrator,
         Rights::FilteredAdministrator, SecurityImpersonation, 0},
        {"thread impersonating an administrator", Rights::StandardUser,
         Rights::ElevatedAdministrator, SecurityImpersonation, 1},
        {"delegation level", Rights::StandardUser, Rights::ElevatedAdministrator,
         SecurityDelegation, 1},
        // An identification token cannot be raised to impersonation, and an anonymous one
        // cannot be opened: neither falls back to the process token.
        {"thread identifying an administrator", Rights::ElevatedAdministrator,
         Rights::ElevatedAdministrator, SecurityIdentification, 0},
        {"thread anonymous", Rights::ElevatedAdministrator, Rights::ElevatedAdministrator,
         SecurityAnonymous, 0},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            sim::tokens::SetProcessRights(c.process);
            sim::tokens::SetThreadImpersonation(c.thread, c.level);
            EXPECT_EQ(IsUserAdmin(), c.admin);
            EXPECT_EQ(sim::Calls("OpenProcessToken"), c.thread ? 0 : 1);
        });
    }
}

TEST_F(ShortcutFaults, TheTestRunsItsStepsInOrderAndReleasesInReverse) {
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    EXPECT_EQ(IsUserAdmin(), 1);
    EXPECT_EQ(sim::CallsAmong({"OpenThreadToken", "OpenProcessToken", "DuplicateToken",
                               "AllocateAndInitializeSid", "LocalAlloc",
                               "InitializeSecurityDescriptor", "GetLengthSid", "InitializeAcl",
                               "AddAccessAllowedAce", "SetSecurityDescriptorDacl",
                               "SetSecurityDescriptorGroup", "SetSecurityDescriptorOwner",
                               "IsValidSecurityDescriptor", "AccessCheck", "LocalFree", "FreeSid",
                               "CloseHandle"}),
              (std::vector<std::string>{"OpenThreadToken",
                                        "OpenProcessToken",
                                        "DuplicateToken",
                                        "AllocateAndInitializeSid",
                                        "LocalAlloc",
                                        "InitializeSecurityDescriptor",
                                        "GetLengthSid",
                                        "LocalAlloc",
                                        "InitializeAcl",
                                        "AddAccessAllowedAce",
                                        "SetSecurityDescriptorDacl",
                                        "SetSecurityDescriptorGroup",
                                        "SetSecurityDescriptorOwner",
                                        "IsValidSecurityDescriptor",
                                        "AccessCheck",
                                        "LocalFree",
                                        "LocalFree",
                                        "FreeSid",
                                        "CloseHandle",
                                        "CloseHandle"}));
    EXPECT_EQ(sim::tokens::ClosedTokens(), (std::vector<std::string>{"impersonation", "primary"}));
}

// What the test builds: BUILTIN\Administrators as owner and group of a descriptor whose one
// access-allowed entry grants read and write to it, in a list of exactly the room it needs;
// checked for read access under the mapping {1, 2, 0, 3} with room for one privilege.
TEST_F(ShortcutFaults, TheDescriptorGrantsReadAndWriteToAdministratorsOnly) {
    EXPECT_EQ(IsUserAdmin(), 0);
    auto check = sim::tokens::LastAccessCheck();
    ASSERT_TRUE(check);
    const std::vector<BYTE> administrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
    EXPECT_EQ(check->owner, administrators);
    EXPECT_EQ(check->group, administrators);
    EXPECT_TRUE(check->daclPresent);
    EXPECT_EQ(check->control, SE_DACL_PRESENT);          // nothing defaulted
    std::vector<BYTE> list = {2, 0, 32, 0, 1, 0, 0, 0,   // revision 2, 32 bytes, one entry
                              0, 0, 24, 0, 3, 0, 0, 0};  // allowed, no flags, 24 bytes, mask 3
    list.insert(list.end(), administrators.begin(), administrators.end());
    EXPECT_EQ(check->dacl, list);
    EXPECT_EQ(check->desiredAccess, 1u);
    EXPECT_EQ(check->mapping.GenericRead, 1u);
    EXPECT_EQ(check->mapping.GenericWrite, 2u);
    EXPECT_EQ(check->mapping.GenericExecute, 0u);
    EXPECT_EQ(check->mapping.GenericAll, 3u);
    EXPECT_EQ(check->privilegesLength, 20u);
}

struct StepFailure {
    const char* api;
    int nth;
};

// Every step that can fail makes the test fail, and whatever was obtained is given back
// (the fixture checks every account).
TEST_F(ShortcutFaults, AnyFailingStepGivesZeroAndReleasesWhatWasObtained) {
    const StepFailure steps[] = {
        {"OpenProcessToken", 1},
        {"DuplicateToken", 1},
        {"AllocateAndInitializeSid", 1},
        {"LocalAlloc", 1},
        {"InitializeSecurityDescriptor", 1},
        {"LocalAlloc", 2},
        {"InitializeAcl", 1},
        {"AddAccessAllowedAce", 1},
        {"SetSecurityDescriptorDacl", 1},
        {"IsValidSecurityDescriptor", 1},
        {"AccessCheck", 1},
        // Not examined, but a descriptor without a group or owner fails the check itself.
        {"SetSecurityDescriptorGroup", 1},
        {"SetSecurityDescriptorOwner", 1},
    };
    for (const auto& step : steps) {
        RunCase(std::string(step.api) + " #" + std::to_string(step.nth), [&] {
            sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
            sim::FailCall(step.api, step.nth);
            EXPECT_EQ(IsUserAdmin(), 0);
        });
    }
}

TEST_F(ShortcutFaults, OnlyNoTokenOnTheThreadFallsBackToTheProcess) {
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    sim::FailCall("OpenThreadToken", 1, ERROR_NO_TOKEN);
    EXPECT_EQ(IsUserAdmin(), 1);
    sim::FailCall("OpenThreadToken", 2, ERROR_ACCESS_DENIED);
    EXPECT_EQ(IsUserAdmin(), 0);
    EXPECT_EQ(sim::Calls("OpenProcessToken"), 1);
}

TEST_F(ShortcutFaults, TheTestIsMadeAnewAtEachCall) {
    EXPECT_EQ(IsUserAdmin(), 0);
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    EXPECT_EQ(IsUserAdmin(), 1);
    sim::tokens::SetThreadImpersonation(Rights::StandardUser);
    EXPECT_EQ(IsUserAdmin(), 0);
}

// --- the Programs folder --------------------------------------------------------------------

TEST_F(ShortcutFaults, TheProgramsFolderIsTheAllUsersOneForAnElevatedAdministratorOnly) {
    EXPECT_EQ(Folder(), sim::shell::kUserPrograms);
    sim::tokens::SetProcessRights(Rights::FilteredAdministrator);
    EXPECT_EQ(Folder(), sim::shell::kUserPrograms);
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    EXPECT_EQ(Folder(), sim::shell::kCommonPrograms);
    sim::FailCall("AccessCheck");
    EXPECT_EQ(Folder(), sim::shell::kUserPrograms);
}

TEST_F(ShortcutFaults, AProgramsFolderThatCannotBeHadIsTheEmptyText) {
    struct Way {
        const char* description;
        std::function<void()> arrange;
        bool onDisk;  // the user's Programs folder, afterwards
    };
    const Way ways[] = {
        {"injected failure", [] { sim::FailCall("SHGetSpecialFolderPathW"); }, true},
        {"unknown folder", [] { sim::shell::SetSpecialFolder(CSIDL_PROGRAMS, std::nullopt); },
         true},
        {"missing on disk", [] { sim::fs::Remove(sim::shell::kUserPrograms); }, false},
    };
    for (const auto& way : ways) {
        RunCase(way.description, [&] {
            way.arrange();
            EXPECT_EQ(GetProgramsFolder(nullptr, 0), 1);
            WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
            EXPECT_EQ(GetProgramsFolder(buffer, 4), 0);
            EXPECT_EQ(buffer[0], 0);
            // Not created either: the folder is asked for without creating it.
            EXPECT_EQ(sim::fs::Exists(sim::shell::kUserPrograms), way.onDisk);
        });
    }
}

TEST_F(ShortcutFaults, TheCapacityIsComparedWithoutSign) {
    std::u16string folder = sim::shell::kUserPrograms;
    std::vector<WCHAR> buffer(folder.size() + 1, u'#');
    // A capacity past INT_MAX is large, not negative: the buffer is filled.
    EXPECT_EQ(GetProgramsFolder(buffer.data(), 0x80000000u), 0);
    EXPECT_EQ(std::u16string(buffer.data()), folder);
}

TEST_F(ShortcutFaults, ALongerFolderAtTheFillThanAtTheQueryWritesNoLink) {
    sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
    // Between the query (all users) and the fill the thread comes to impersonate a standard
    // user, whose Programs folder has the longer path.
    sim::BeforeCall("OpenThreadToken", 2,
                    [] { sim::tokens::SetThreadImpersonation(Rights::StandardUser); });
    AddHelpLink();
    EXPECT_FALSE(UserLink());
    EXPECT_FALSE(CommonLink());
    EXPECT_EQ(sim::Calls("CoCreateInstance"), 0);
    EXPECT_EQ(sim::Calls("CreateDirectoryW"), 0);
}

// --- writing the link -----------------------------------------------------------------------

TEST_F(ShortcutFaults, TheLinkLandsInTheProgramsFolderOfTheCurrentRights) {
    RunCase("a standard user", [&] {
        AddHelpLink();
        EXPECT_TRUE(UserLink());
        EXPECT_FALSE(CommonLink());
    });
    RunCase("an elevated administrator", [&] {
        sim::tokens::SetProcessRights(Rights::ElevatedAdministrator);
        AddHelpLink();
        EXPECT_TRUE(CommonLink());
        EXPECT_FALSE(UserLink());
    });
}

TEST_F(ShortcutFaults, TheLinkHoldsTheSixPropertiesAsGiven) {
    AddHelpLink();
    sim::shell::Link expected;
    expected.path = u"C:\\Root\\Viewer\\V.exe";
    expected.pathAsGiven = u"\"C:\\Root\\Viewer\\V.exe\"";
    expected.arguments = std::nullopt;  // null passed on as null
    expected.workingDirectory = u"%HOMEDRIVE%%HOMEPATH%";
    expected.description = u"Help";
    expected.iconPath = u"C:\\v.ico";
    expected.iconIndex = 0;
    expected.showCommand = SW_SHOWNORMAL;
    EXPECT_EQ(UserLink(), expected);

    OwnedString path(JoinStrings(2, sim::shell::kUserPrograms, u"\\x.lnk"));
    EXPECT_EQ(CreateShellLink(path.get(), u"t", u"", u"w", u"d", u"i", 5, 3), 0);
    auto link = sim::shell::ReadLink(path.get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->arguments, std::u16string());
    EXPECT_EQ(link->iconIndex, 5);
    EXPECT_EQ(link->showCommand, 3);
}

TEST_F(ShortcutFaults, CreateShellLinkCallsTheLinkObjectInOrderAndBalancesCom) {
    AddHelpLink();
    EXPECT_EQ(sim::CallsAmong({"CoInitialize", "CreateDirectoryW", "CoCreateInstance",
                               "IShellLinkW::SetPath", "IShellLinkW::SetArguments",
                               "IShellLinkW::SetWorkingDirectory", "IShellLinkW::SetDescription",
                               "IShellLinkW::SetIconLocation", "IShellLinkW::SetShowCmd",
                               "QueryInterface", "SysAllocString", "IPersistFile::Save",
                               "SysFreeString", "CoUninitialize"}),
              // Only the two folders below the Programs folder are created, one by one.
              (std::vector<std::string>{
                  "CoInitialize", "CreateDirectoryW", "CreateDirectoryW", "CoCreateInstance",
                  "QueryInterface", "IShellLinkW::SetPath", "IShellLinkW::SetArguments",
                  "IShellLinkW::SetWorkingDirectory", "IShellLinkW::SetDescription",
                  "IShellLinkW::SetIconLocation", "IShellLinkW::SetShowCmd", "QueryInterface",
                  "SysAllocString", "IPersistFile::Save", "SysFreeString", "CoUninitialize"}));
    EXPECT_EQ(sim::ComInitializationDepth(), 0);
}

struct LinkFailure {
    const char* api;
    int nth;
    HRESULT error;
    int result;         // of CreateShellLink
    bool written;       // the link file
    bool uninitialise;  // CoUninitialize called
};

TEST_F(ShortcutFaults, AFailingLinkObjectWritesNothingAndGivesBackEverything) {
    const LinkFailure failures[] = {
        {"CoCreateInstance", 1, REGDB_E_CLASSNOTREG, 0, false, true},
        // CoCreateInstance's own query of the new object is the first.
        {"QueryInterface", 2, E_NOINTERFACE, E_NOINTERFACE, false, true},
        {"SysAllocString", 1, E_OUTOFMEMORY, E_OUTOFMEMORY, false, true},
        {"IPersistFile::Save", 1, E_ACCESSDENIED, E_ACCESSDENIED, false, true},
        // A property the object did not take: nothing is saved, and the setter's code is given.
        {"IShellLinkW::SetPath", 1, E_INVALIDARG, E_INVALIDARG, false, true},
        {"IShellLinkW::SetArguments", 1, E_FAIL, E_FAIL, false, true},
        {"IShellLinkW::SetWorkingDirectory", 1, E_FAIL, E_FAIL, false, true},
        {"IShellLinkW::SetDescription", 1, E_FAIL, E_FAIL, false, true},
        {"IShellLinkW::SetIconLocation", 1, E_FAIL, E_FAIL, false, true},
        {"IShellLinkW::SetShowCmd", 1, E_FAIL, E_FAIL, false, true},
        // COM not initialised here: no link object, and no CoUninitialize to balance.
        {"CoInitialize", 1, E_OUTOFMEMORY, 0, false, false},
        // A folder that cannot be created is not detected; the save then fails, and says so.
        {"CreateDirectoryW", 0, ERROR_ACCESS_DENIED, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
         false, true},
    };
    for (const auto& f : failures) {
        RunCase(f.api, [&] {
            sim::FailCall(f.api, f.nth, static_cast<DWORD>(f.error));
            std::u16string link =
                std::u16string(sim::shell::kUserPrograms) + u"\\S\\Help\\\\N R.lnk";
            EXPECT_EQ(CreateShellLink(link.c_str(), u"\"t\"", nullptr, u"w", u"d", u"i", 0, 1),
                      f.result);
            EXPECT_EQ(sim::fs::Exists(link), f.written);
            EXPECT_EQ(sim::Calls("CoUninitialize"), f.uninitialise ? 1 : 0);
            EXPECT_EQ(sim::ComInitializationDepth(), 0);
        });
    }
}

// CoInitialize on a thread already initialised gives S_FALSE, which is balanced too; one
// that fails (another apartment model) is not, and the link is made all the same.
TEST_F(ShortcutFaults, AnInitialisationThatFailedIsNotBalancedOneThatSucceededIs) {
    std::u16string link = std::u16string(sim::shell::kUserPrograms) + u"\\N R.lnk";
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CreateShellLink(link.c_str(), u"t", nullptr, u"", u"", u"", 0, 1), 0);
    EXPECT_EQ(sim::ComInitializationDepth(), 1);
    EXPECT_TRUE(sim::fs::Exists(link));
    sim::fs::Remove(link);

    // The third: the test's own and the first link's came before.
    sim::FailCall("CoInitialize", 3, static_cast<DWORD>(RPC_E_CHANGED_MODE));
    EXPECT_EQ(CreateShellLink(link.c_str(), u"t", nullptr, u"", u"", u"", 0, 1), 0);
    EXPECT_EQ(sim::ComInitializationDepth(), 1);
    EXPECT_TRUE(sim::fs::Exists(link));
    CoUninitialize();
}

TEST_F(ShortcutFaults, ANoProgramsFolderOrARefusedTextTouchesNothing) {
    struct Case {
        const char* description;
        bool failingShell;
        const WCHAR* subfolder;
        const WCHAR* suffix;
    };
    const Case cases[] = {
        {"no Programs folder", true, u"\\S\\Help\\", u"R"},
        {"refused folder name", false, u"\\..\\S\\Help\\", u"R"},
        {"refused suffix", false, u"\\S\\Help\\", u"..\\..\\..\\x"},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            const auto before = sim::fs::List(sim::shell::kUserPrograms);
            if (c.failingShell) sim::FailCall("SHGetSpecialFolderPathW");
            AddHelpLink(c.subfolder, c.suffix);
            EXPECT_EQ(sim::Calls("CreateDirectoryW"), 0);
            EXPECT_EQ(sim::Calls("CoInitialize"), 0);
            EXPECT_EQ(sim::Calls("IPersistFile::Save"), 0);
            EXPECT_EQ(sim::fs::List(sim::shell::kUserPrograms), before);
        });
    }
}

TEST_F(ShortcutFaults, TheRevisionVariantsReleaseTheirRevisionOnEveryPath) {
    WriteInstallationFile(R"(<r startMenuShortcutAppendRevision="R"/>)");
    const WCHAR* sub = u"\\S\\Help\\";
    auto add = [&](auto variant) {
        return variant(u"C:\\D\\", u"F.exe", nullptr, u"i", u"w", sub, u"N", u"d", 1);
    };
    EXPECT_EQ(add(AddProgramsShortcutWithRevision), 0);
    EXPECT_TRUE(UserLink());
    // The file beside the program is there, and its read fails.
    sim::fs::Write(u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\relinfo.xml",
                   R"(<r startMenuShortcutAppendRevision="L"/>)");
    sim::FailCall("ReadFile");
    EXPECT_EQ(add(AddProgramsShortcutWithLocalRevision), 0);
    EXPECT_TRUE(sim::fs::Exists(std::u16string(sim::shell::kUserPrograms) + u"\\S\\Help\\N .lnk"));
    EXPECT_EQ(add(AddProgramsShortcutWithLiteralRevision), 0);
    EXPECT_TRUE(
        sim::fs::Exists(std::u16string(sim::shell::kUserPrograms) + u"\\S\\Help\\N 18.1.lnk"));
}

}  // namespace
