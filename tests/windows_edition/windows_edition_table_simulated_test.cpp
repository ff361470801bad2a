// The edition detection over every version, product type, product information, registry
// and processor the simulation can report.
#include <array>

#include "simulated/machine.h"
#include "simulated/registry.h"
#include "simulated/system_info.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupport/windows_edition.h"
#include "edition_flags.h"
#include "testbed.h"

namespace {

class WindowsEditionTable : public PlatformTest {};

// Both markers are negative, so they cannot collide with a product-info type in the table.
constexpr int kAbsent = -1;  // kernel32 without GetProductInfo
constexpr int kFails = -2;   // GetProductInfo present, its call failing
// This text contains "Intel64", which marks a 64-bit processor; the x86 text below has no such
// mark.
constexpr const char16_t* k64 = u"Intel64 Family 6 Model 158 Stepping 10, GenuineIntel";
constexpr const char16_t* k32 = u"x86 Family 6 Model 15 Stepping 11, GenuineIntel";

// One row is a complete machine: the version fields, the product information, the registry in both
// views, the processor and the program's bitness, followed by the flag and the registry use
// expected of it.
struct EditionCase {
    DWORD major, minor;
    BYTE productType;
    int productInfo;            // a product-info type, kAbsent or kFails
    const char16_t* subkey;     // below HKLM\SOFTWARE\Microsoft in the 64-bit view, or null
    const char16_t* subkey32;   // the same in the 32-bit view (WOW6432Node), or null
    const char16_t* processor;  // PROCESSOR_IDENTIFIER, or null for none
    bool program32Bit;
    Edition expected;
    // Tells whether detection opens any key at all, so a row also fails if the right edition is
    // reached through a needless search.
    bool searchesRegistry;
};

TEST_F(WindowsEditionTable, OneFlagPerKnownEdition) {
    // The rows follow the order of decisions. Version and product type come first: 5.2 is XP for
    // type 1 but Server 2003 for types 2 and 3. For a 6.0 or 6.1 server, product information 18
    // settles on HPC without the registry; 7, a missing function or a failed call leads to the
    // search. There "hPc" and "XHPCX" match, while "H P C" does not. A server of 6.2 or later gets
    // no flag, even with 18 and an HPC subkey.
    const EditionCase cases[] = {
        {5, 0, 1, 0, nullptr, nullptr, k64, false, kWindows2000, false},
        {5, 0, 3, 0, nullptr, nullptr, k64, false, kWindows2000, false},
        {5, 1, 1, 0, nullptr, nullptr, k32, false, kWindowsXP, false},
        {5, 1, 3, 0, nullptr, nullptr, k32, false, kWindowsXP, false},
        {5, 2, 1, 0, nullptr, nullptr, k64, false, kWindowsXP, false},
        {5, 2, 2, 0, nullptr, nullptr, k64, false, kWindowsServer2003, false},
        {5, 2, 3, 0, u"HPC", nullptr, k64, false, kWindowsServer2003, false},
        {5, 3, 1, 0, nullptr, nullptr, k64, false, kNone, false},
        {6, 0, 1, 18, u"HPC", nullptr, k64, false, kWindowsVista, false},
        {6, 0, 2, 7, nullptr, nullptr, k64, false, kWindowsServer2008, true},
        {6, 0, 3, 7, nullptr, nullptr, k64, false, kWindowsServer2008, true},
        {6, 0, 3, 18, nullptr, nullptr, k64, false, kWindowsHpcServer, false},
        {6, 0, 2, 18, nullptr, nullptr, k32, false, kWindowsHpcServer, false},
        {6, 0, 3, 7, u"microsoft hpc pack", nullptr, k64, false, kWindowsHpcServer, true},
        {6, 0, 3, kAbsent, u"hPc", nullptr, k64, false, kWindowsHpcServer, true},
        {6, 0, 3, kAbsent, u"Other", nullptr, k64, false, kWindowsServer2008, true},
        {6, 0, 3, kFails, u"XHPCX", nullptr, k64, false, kWindowsHpcServer, true},
        {6, 0, 3, kFails, nullptr, nullptr, k64, false, kWindowsServer2008, true},
        {6, 1, 1, 18, u"HPC", nullptr, k64, false, kWindows7, false},
        {6, 1, 3, 7, nullptr, nullptr, k64, false, kWindowsServer2008R2, true},
        {6, 1, 2, 7, u"H P C", nullptr, k64, false, kWindowsServer2008R2, true},
        {6, 1, 3, 18, u"Other", nullptr, k64, false, kWindowsHpcServer, false},
        {6, 1, 2, kAbsent, u"Hpc Pack 2008 R2", nullptr, nullptr, false, kWindowsHpcServer, true},
        // The view follows the processor, not the program: a 32-bit program on a 64-bit
        // processor searches the 64-bit view, on a 32-bit one its own.
        {6, 1, 3, 7, u"HPC", nullptr, k64, true, kWindowsHpcServer, true},
        {6, 1, 3, 7, nullptr, u"HPC", k64, true, kWindowsServer2008R2, true},
        {6, 1, 3, 7, u"HPC", nullptr, k32, true, kWindowsServer2008R2, true},
        {6, 1, 3, 7, nullptr, u"HPC", k32, true, kWindowsHpcServer, true},
        {6, 1, 3, 7, nullptr, u"HPC", nullptr, true, kWindowsHpcServer, true},
        {6, 2, 1, 0, nullptr, nullptr, k64, false, kWindows8, false},
        {6, 2, 3, 18, u"HPC", nullptr, k64, false, kNone, false},
        {6, 2, 2, 7, nullptr, nullptr, k64, false, kNone, false},
        {6, 3, 1, 0, nullptr, nullptr, k64, false, kNone, false},
        {6, 3, 3, 18, u"HPC", nullptr, k64, false, kNone, false},
        {6, 4, 1, 0, nullptr, nullptr, k64, false, kNone, false},
        {10, 0, 1, 0, nullptr, nullptr, k64, false, kNone, false},
        {10, 0, 3, 18, u"HPC", nullptr, k64, false, kNone, false},
        {4, 0, 1, 0, nullptr, nullptr, k32, false, kNone, false},
        {0, 0, 0, 0, nullptr, nullptr, k32, false, kNone, false},
    };
    for (const auto& c : cases) {
        // The name identifies the row in a failure message. The product type is cast to int
        // because a BYTE would be streamed as a character, and null strings are shown as "-".
        const std::string name =
            (testing::Message() << c.major << "." << c.minor << " type " << int(c.productType)
                                << " info " << c.productInfo << " subkey "
                                << sim::Utf8(c.subkey ? c.subkey : u"-") << " / "
                                << sim::Utf8(c.subkey32 ? c.subkey32 : u"-") << " processor "
                                << sim::Utf8(c.processor ? c.processor : u"-")
                                << (c.program32Bit ? " 32-bit program" : ""))
                .GetString();
        // Rows rely on starting from a clean simulation: the row with "microsoft hpc pack" is
        // followed by others expecting plain Server 2008, which a leftover subkey would turn into
        // HPC servers.
        RunCase(name, [&] {
            sim::version::WindowsVersion version;
            version.major = c.major;
            version.minor = c.minor;
            version.productType = c.productType;
            sim::version::SetWindowsVersion(version);
            // kAbsent removes the function itself. For kFails the type is still 18, so code that
            // ignored the failed call and used the type would report an HPC server, where the row
            // without a subkey expects Server 2008.
            if (c.productInfo == kAbsent) sim::version::SetProductInfo(std::nullopt);
            else sim::version::SetProductInfo(c.productInfo == kFails ? 18 : DWORD(c.productInfo));
            if (c.productInfo == kFails) sim::FailCall("GetProductInfo");
            if (c.subkey)
                sim::registry::CreateKey(HKEY_LOCAL_MACHINE,
                                         u"SOFTWARE\\Microsoft\\" + std::u16string(c.subkey));
            // The 32-bit view is filled through its explicit WOW6432Node path, so a row can place
            // the HPC name in one view and leave it out of the other.
            if (c.subkey32)
                sim::registry::CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Microsoft\\" +
                                                                 std::u16string(c.subkey32));
            if (c.processor) sim::env::Set(u"PROCESSOR_IDENTIFIER", c.processor);
            sim::registry::SetProgram32Bit(c.program32Bit);

            // Detection runs in the constructor, so everything above must be set before this line.
            WindowsEdition edition;
            EXPECT_EQ(FlagsOf(edition), Only(c.expected));
            // The search opens keys with RegCreateKeyExW. Keys made by the setup do not count, as
            // rows with a subkey but no search show.
            EXPECT_EQ(sim::Calls("RegCreateKeyExW") > 0, c.searchesRegistry);
        });
    }
}

TEST_F(WindowsEditionTable, ProductInfoIsBoundByNameAndAskedForTheVersionRead) {
    sim::version::WindowsVersion version;
    version.major = 6;
    version.minor = 1;
    version.productType = VER_NT_SERVER;
    // Service pack 1 is set so that the zeros expected in the queries below cannot simply be the
    // version's own values.
    version.servicePackMajor = 1;
    sim::version::SetWindowsVersion(version);
    sim::version::SetProductInfo(18);
    WindowsEdition first;
    WindowsEdition second;
    EXPECT_TRUE(second.IsWindowsHpcServer());
    // Bound anew by each detection that reaches the server branch; service pack 0.0.
    EXPECT_EQ(sim::Calls("GetProcAddress"), 2);
    using Query = std::tuple<DWORD, DWORD, DWORD, DWORD>;
    // The fields are major, minor, service pack major and service pack minor: one query of 6.1
    // with pack 0.0 for each of the two objects.
    EXPECT_EQ(sim::version::ProductInfoQueries(), (std::vector<Query>{{6, 1, 0, 0}, {6, 1, 0, 0}}));
    // A flag, once read, is not detected again.
    sim::version::SetProductInfo(7);
    // A new detection would now see 7 and, with no HPC subkey, give Server 2008 R2. The object
    // keeps the answer from its construction.
    EXPECT_TRUE(first.IsWindowsHpcServer());
    EXPECT_FALSE(first.IsWindowsServer2008R2());
    // Still one version query per object, after three flag reads.
    EXPECT_EQ(sim::Calls("GetVersionExW"), 2);
}

// Without a handle of kernel32 there is no product information to bind: an HPC product type
// is not seen, and only the registry can tell.
TEST_F(WindowsEditionTable, WithoutKernel32TheProductInfoIsNotAsked) {
    sim::version::WindowsVersion version;
    version.major = 6;
    version.minor = 1;
    version.productType = VER_NT_SERVER;
    sim::version::SetWindowsVersion(version);
    // Type 18 would mean an HPC server if it were asked for, so the false below comes from the
    // missing module handle.
    sim::version::SetProductInfo(18);
    sim::FailCall("GetModuleHandleW", 0, ERROR_MOD_NOT_FOUND);
    WindowsEdition edition;
    EXPECT_FALSE(edition.IsWindowsHpcServer());
    EXPECT_TRUE(edition.IsWindowsServer2008R2());
    EXPECT_EQ(sim::Calls("GetProcAddress"), 0);
    EXPECT_TRUE(sim::version::ProductInfoQueries().empty());
    // The search still takes place, and finds no HPC subkey, which leaves Server 2008 R2.
    EXPECT_GT(sim::Calls("RegCreateKeyExW"), 0);
}

TEST_F(WindowsEditionTable, AVersionThatCannotBeReadSetsNoFlagAndHasNoServicePack) {
    // Set before the constructor runs, so the detection itself meets the failure.
    sim::FailCall("GetVersionExW");
    WindowsEdition edition;
    EXPECT_EQ(FlagsOf(edition), Only(kNone));
    WCHAR* servicePack = nullptr;
    edition.GetServicePack(&servicePack);
    // The caller gets an allocated empty string rather than null, and must release it like any
    // other result.
    ASSERT_NE(servicePack, nullptr);
    EXPECT_EQ(std::u16string(servicePack), u"");
    ReleaseString(servicePack);
}

TEST_F(WindowsEditionTable, ServicePackIsReadAfreshInANewBuffer) {
    // 127 characters and a terminator fill the 128 places that the Windows version structure has
    // for the service pack text.
    const std::u16string longest(127, u'S');
    for (const std::u16string& text :
         {std::u16string(u"Service Pack 3"), std::u16string(), longest}) {
        RunCase(sim::Utf8(text), [&] {
            sim::version::WindowsVersion version;
            version.servicePack = text;
            WindowsEdition edition;  // made before the version changes
            sim::version::SetWindowsVersion(version);
            WCHAR* servicePack = nullptr;
            // The object was built under the earlier version, so getting the new text proves that,
            // unlike the flags, it is not kept from construction.
            edition.GetServicePack(&servicePack);
            ASSERT_NE(servicePack, nullptr);
            EXPECT_EQ(std::u16string(servicePack), text);
            // The buffer fits the text exactly: 15 places for the 14 characters of "Service Pack
            // 3", one for the empty text and 128 for the longest.
            EXPECT_EQ(StringCapacity(servicePack), text.size() + 1);
            ReleaseString(servicePack);
        });
    }
}

}  // namespace
