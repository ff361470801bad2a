// The shell check of RemoveFolderIfEmpty where only the simulation can take the machine:
// every step failing, the order in which what was obtained is given back, COM's balance.
#include <algorithm>

#include "simulated/com_objects.h"
#include "simulated/machine.h"
#include "simulated/shell_namespace.h"
#include "InstallSupport/shortcuts.h"
#include "testbed.h"

namespace {

constexpr const char16_t* kFolder = u"C:\\Start\\Product";

class FolderRemovalFaults : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        sim::fs::MakeDirectories(kFolder);
    }
};

// What a removal gives back, from the first request for an item on, in the order given.
const std::vector<std::string> kReleases = {"IEnumIDList::Next",
                                            "IMalloc::Free",
                                            "CoTaskMemFree",
                                            "Release:enumerator",
                                            "Release:directory folder",
                                            "Release:allocator",
                                            "Release:desktop folder",
                                            "Release:ShellDesktop object",
                                            "CoUninitialize",
                                            "_wrmdir"};

std::vector<std::string> ReleasesFromTheListingOn() {
    auto calls = sim::CallsAmong(kReleases);
    auto next = std::find(calls.begin(), calls.end(), "IEnumIDList::Next");
    return std::vector<std::string>(next, calls.end());
}

TEST_F(FolderRemovalFaults, AnEmptyFolderIsRemovedAfterEverythingIsGivenBack) {
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), 0);
    EXPECT_FALSE(sim::fs::Exists(kFolder));
    EXPECT_EQ(ReleasesFromTheListingOn(),
              (std::vector<std::string>{"IEnumIDList::Next", "IMalloc::Free", "Release:enumerator",
                                        "Release:directory folder", "Release:allocator",
                                        "Release:desktop folder", "Release:ShellDesktop object",
                                        "CoUninitialize", "_wrmdir"}));
    EXPECT_EQ(sim::ComInitializationDepth(), 0);
}

TEST_F(FolderRemovalFaults, AListedItemIsFreedFirstAndTheFolderStays) {
    sim::fs::Write(std::u16string(kFolder) + u"\\a.lnk", "L");
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), ERROR_FILE_EXISTS);
    EXPECT_TRUE(sim::fs::Exists(std::u16string(kFolder) + u"\\a.lnk"));
    // Both item identifier lists go back to the allocator before any interface is released.
    EXPECT_EQ(ReleasesFromTheListingOn(),
              (std::vector<std::string>{"IEnumIDList::Next", "IMalloc::Free", "IMalloc::Free",
                                        "Release:enumerator", "Release:directory folder",
                                        "Release:allocator", "Release:desktop folder",
                                        "Release:ShellDesktop object", "CoUninitialize"}));
}

// The calls of a removal, in the order made, up to the listing.
TEST_F(FolderRemovalFaults, TheShellIsAskedInTheOrderOfTheCheck) {
    RemoveFolderIfEmpty(kFolder);
    EXPECT_EQ(sim::CallsAmong({"PathFileExistsW", "CoInitialize", "CoCreateInstance",
                               "SysAllocString", "SHGetDesktopFolder",
                               "IShellFolder::ParseDisplayName", "SysFreeString",
                               "IShellFolder::BindToObject", "SHGetMalloc",
                               "IShellFolder::EnumObjects", "IEnumIDList::Next"}),
              (std::vector<std::string>{"PathFileExistsW", "CoInitialize", "CoCreateInstance",
                                        "SysAllocString", "SHGetDesktopFolder",
                                        "IShellFolder::ParseDisplayName", "SysFreeString",
                                        "IShellFolder::BindToObject", "SHGetMalloc",
                                        "IShellFolder::EnumObjects", "IEnumIDList::Next"}));
}

struct StepFailure {
    const char* api;
    DWORD injected;         // as sim::FailCall takes it: a Win32 error or an HRESULT
    int result;             // of RemoveFolderIfEmpty
    const char* notCalled;  // the next step, which must not be taken
};

TEST_F(FolderRemovalFaults, AFailingStepEndsTheCheckAndRemovesNothing) {
    const HRESULT classNotRegistered = REGDB_E_CLASSNOTREG;
    const StepFailure failures[] = {
        {"CoCreateInstance", static_cast<DWORD>(classNotRegistered), classNotRegistered,
         "SysAllocString"},
        {"SysAllocString", ERROR_NOT_ENOUGH_MEMORY, E_OUTOFMEMORY, "SHGetDesktopFolder"},
        {"SHGetDesktopFolder", ERROR_GEN_FAILURE, HRESULT_FROM_WIN32(ERROR_GEN_FAILURE),
         "IShellFolder::ParseDisplayName"},
        {"IShellFolder::ParseDisplayName", ERROR_INVALID_NAME,
         HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "IShellFolder::BindToObject"},
        {"IShellFolder::BindToObject", ERROR_ACCESS_DENIED, E_ACCESSDENIED, "SHGetMalloc"},
        {"SHGetMalloc", static_cast<DWORD>(E_OUTOFMEMORY), E_OUTOFMEMORY,
         "IShellFolder::EnumObjects"},
        {"IShellFolder::EnumObjects", ERROR_ACCESS_DENIED, E_ACCESSDENIED, "IEnumIDList::Next"},
        // A request for the first item that fails reads as an item listed.
        {"IEnumIDList::Next", ERROR_GEN_FAILURE, ERROR_FILE_EXISTS, "_wrmdir"},
    };
    for (const auto& f : failures) {
        RunCase(f.api, [&] {
            sim::FailCall(f.api, 0, f.injected);
            EXPECT_EQ(RemoveFolderIfEmpty(kFolder), f.result);
            EXPECT_TRUE(sim::fs::IsDirectory(kFolder));
            EXPECT_EQ(sim::Calls(f.notCalled), 0);
            EXPECT_EQ(sim::Calls("CoUninitialize"), 1);
            EXPECT_EQ(sim::ComInitializationDepth(), 0);
        });
    }
}

struct EmptyHandedStep {
    const char* call;       // reports S_OK and hands out nothing
    const char* notCalled;  // the next step, which must not be taken
};

// A step that reports success without handing out its object or list ends the check as a
// failure, E_FAIL, and what was obtained before it is still given back.
TEST_F(FolderRemovalFaults, AStepThatSucceedsWithoutItsObjectCountsAsFailed) {
    const EmptyHandedStep steps[] = {
        {"CoCreateInstance", "SysAllocString"},
        {"SHGetDesktopFolder", "IShellFolder::ParseDisplayName"},
        {"IShellFolder::ParseDisplayName", "IShellFolder::BindToObject"},
        {"IShellFolder::BindToObject", "SHGetMalloc"},
        {"SHGetMalloc", "IShellFolder::EnumObjects"},
    };
    for (const auto& step : steps) {
        RunCase(step.call, [&] {
            sim::shell::SucceedEmptyHanded(step.call);
            EXPECT_EQ(RemoveFolderIfEmpty(kFolder), E_FAIL);
            EXPECT_TRUE(sim::fs::IsDirectory(kFolder));
            EXPECT_EQ(sim::Calls(step.notCalled), 0);
            EXPECT_EQ(sim::Calls("_wrmdir"), 0);
            EXPECT_EQ(sim::ComInitializationDepth(), 0);
        });
    }
}

// Without the shell's allocator the parsed list goes back through the COM task allocator.
TEST_F(FolderRemovalFaults, WithoutTheAllocatorTheParsedListStillGoesBack) {
    sim::FailCall("SHGetMalloc", 0, static_cast<DWORD>(E_OUTOFMEMORY));
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), E_OUTOFMEMORY);
    EXPECT_EQ(sim::Calls("CoTaskMemFree"), 1);
    EXPECT_EQ(sim::Calls("IMalloc::Free"), 0);
}

TEST_F(FolderRemovalFaults, AMissingPathIsReportedWithoutTouchingCom) {
    EXPECT_EQ(RemoveFolderIfEmpty(u"C:\\Start\\Missing"), E_FAIL);
    EXPECT_EQ(sim::Calls("CoInitialize"), 0);
    sim::FailCall("PathFileExistsW");
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), E_FAIL);
    EXPECT_TRUE(sim::fs::IsDirectory(kFolder));
    EXPECT_EQ(sim::Calls("CoInitialize"), 0);
}

// A failed initialisation is not balanced; the check goes on, and here the desktop object
// cannot be made without it.
TEST_F(FolderRemovalFaults, AFailedInitialisationIsNotBalanced) {
    sim::FailCall("CoInitialize", 0, static_cast<DWORD>(RPC_E_CHANGED_MODE));
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), CO_E_NOTINITIALIZED);
    EXPECT_EQ(sim::Calls("CoCreateInstance"), 1);
    EXPECT_EQ(sim::Calls("CoUninitialize"), 0);
    EXPECT_TRUE(sim::fs::IsDirectory(kFolder));
}

// On a thread whose apartment the caller already set up, the check's own initialisation
// (S_FALSE) is balanced, and the caller's stays.
TEST_F(FolderRemovalFaults, AnApartmentAlreadySetUpStaysAsItWas) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), 0);
    EXPECT_EQ(sim::ComInitializationDepth(), 1);
    EXPECT_EQ(sim::Calls("CoUninitialize"), 1);
    CoUninitialize();
}

TEST_F(FolderRemovalFaults, ARefusedRemovalStillCountsAsDone) {
    sim::FailCall("_wrmdir");
    EXPECT_EQ(RemoveFolderIfEmpty(kFolder), 0);
    EXPECT_TRUE(sim::fs::IsDirectory(kFolder));
}

struct NoEnumeratorCase {
    HRESULT listing;
    int result;
    bool removed;
};

// A listing may succeed without an enumerator: S_FALSE says that no item matches.
TEST_F(FolderRemovalFaults, AListingWithoutAnEnumeratorIsNeverAskedForItems) {
    const NoEnumeratorCase cases[] = {{S_FALSE, 0, true}, {S_OK, E_FAIL, false}};
    for (const auto& c : cases) {
        RunCase(c.listing == S_FALSE ? "S_FALSE" : "S_OK", [&] {
            sim::shell::ListNextWithoutEnumerator(c.listing);
            EXPECT_EQ(RemoveFolderIfEmpty(kFolder), c.result);
            EXPECT_EQ(sim::fs::Exists(kFolder), !c.removed);
            EXPECT_EQ(sim::Calls("IEnumIDList::Next"), 0);
            EXPECT_EQ(sim::ComInitializationDepth(), 0);
        });
    }
}

TEST_F(FolderRemovalFaults, DeleteLinkFileAlwaysTriesThePathThenTheQuotedPath) {
    const std::u16string link = std::u16string(kFolder) + u"\\a.lnk";
    RunCase("the first deletion succeeding", [&] {
        sim::fs::Write(link, "L");
        EXPECT_EQ(DeleteLinkFile(link.c_str()), 0);
        EXPECT_EQ(sim::Calls("DeleteFileW"), 2);  // also after the first one succeeded
        EXPECT_FALSE(sim::fs::Exists(link));
    });
    RunCase("the first deletion refused", [&] {
        sim::fs::Write(link, "L");
        sim::FailCall("DeleteFileW", 1, ERROR_ACCESS_DENIED);
        EXPECT_EQ(DeleteLinkFile(link.c_str()), E_FAIL);
        EXPECT_EQ(sim::Calls("DeleteFileW"), 2);
        EXPECT_TRUE(sim::fs::Exists(link));
    });
}

}  // namespace
