// The edition of the Windows that Wine reports, and the processor and registry it really has.
// The run's Windows version is the one tools/wine-run was asked for (WINE_RUN_WINDOWS_VERSION),
// or the prefix's own when none was.
#include <array>

#include "InstallSupport/strings_paths.h"
#include "InstallSupport/windows_edition.h"
#include "edition_flags.h"
#include "testbed.h"

namespace {

using testbed::Narrow;

class EditionOnWine : public PlatformTest {};

struct ReportedVersion {
    const char* name;  // as winecfg -v takes it; "" for a prefix as wineboot makes it
    Edition edition;
    const char* servicePack;
    bool hpcCandidate;  // a 6.0 or 6.1 server, which the registry can make an HPC server
};

// Measured with Wine 8.0. Windows 8.1 and 10 report 6.2 to a program whose manifest does not
// declare it made for them, as this test program's does not: they read as Windows 8.
const ReportedVersion kVersions[] = {
    {"", kWindows7, "Service Pack 1", false},
    {"win7", kWindows7, "Service Pack 1", false},
    {"win2008r2", kWindowsServer2008R2, "Service Pack 1", true},
    {"win2008", kWindowsServer2008, "Service Pack 2", true},
    {"vista", kWindowsVista, "Service Pack 2", false},
    {"win2003", kWindowsServer2003, "Service Pack 2", false},
    {"winxp64", kWindowsXP, "Service Pack 2", false},
    {"win8", kWindows8, "", false},
    {"win81", kWindows8, "", false},
    {"win10", kWindows8, "", false},
};

const ReportedVersion* RunVersion() {
    WCHAR name[32] = {};
    DWORD length = GetEnvironmentVariableW(L"WINE_RUN_WINDOWS_VERSION", name, 32);
    if (length >= 32) length = 0;
    for (const auto& version : kVersions)
        if (Narrow(WideString(name, length)) == version.name) return &version;
    ADD_FAILURE() << "no expectation for Windows version " << Narrow(name);
    return nullptr;
}

TEST_F(EditionOnWine, FlagsAndServicePackFollowTheReportedVersion) {
    const ReportedVersion* version = RunVersion();
    ASSERT_NE(version, nullptr);
    SCOPED_TRACE(*version->name ? version->name : "the prefix's own");
    WindowsEdition edition;
    EXPECT_EQ(FlagsOf(edition), Only(version->edition));
    WCHAR* servicePack = nullptr;
    edition.GetServicePack(&servicePack);
    ASSERT_NE(servicePack, nullptr);
    EXPECT_EQ(Narrow(servicePack), version->servicePack);
    ReleaseString(servicePack);
}

// Wine's GetProductInfo gives no HPC product type; a subkey of HKLM\SOFTWARE\Microsoft with
// HPC in its name then decides, for a 6.0 or 6.1 server only.
TEST_F(EditionOnWine, AnHpcSubkeyMakesAServerAnHpcServer) {
    const ReportedVersion* version = RunVersion();
    ASSERT_NE(version, nullptr);
    const WideString key = L"SOFTWARE\\Microsoft\\Test hpc Pack";
    testbed::CreateMachineKey(key);
    WindowsEdition edition;
    testbed::DeleteMachineKey(key);
    EXPECT_EQ(FlagsOf(edition), Only(version->hpcCandidate ? kWindowsHpcServer : version->edition));
}

TEST_F(EditionOnWine, TheProcessorOfA64BitProgramIs64Bit) {
    WCHAR identifier[128] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"PROCESSOR_IDENTIFIER", identifier, 128), 0u);
    SCOPED_TRACE(Narrow(identifier));
    EXPECT_TRUE(IsProcessor64Bit());
}

TEST_F(EditionOnWine, TheSystemsOwnKeysAreSearched) {
    EXPECT_TRUE(HasSubkeyContaining(L"SOFTWARE\\Microsoft", L"windows NT", true));
    EXPECT_TRUE(HasSubkeyContaining(L"SOFTWARE\\Microsoft", L"windows NT", false));
    EXPECT_FALSE(HasSubkeyContaining(L"SOFTWARE\\Microsoft", L"NoSuchSubkey-5c1f2e7a", true));
    EXPECT_FALSE(HasSubkeyContaining(L"SOFTWARE\\Microsoft", L"HPC", true));
}

}  // namespace
