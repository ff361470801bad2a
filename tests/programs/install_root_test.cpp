// Which installation roots the programs act on: an absolute path below a drive's or a share's
// root. A relative root (to the current drive or folder) and a volume's root are none.
#include "help_shortcut/install_root.h"
#include "case_names.h"
#include "testbed.h"

namespace {

// One row of the table below: a root as text and the kind it must be classified as. The root is
// kept narrow and widened only when the test runs, so a row cannot hold a null pointer; that input
// has its own test at the end.
struct RootCase {
    const char* description;
    const char* root;
    RootKind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in RootCase's namespace;
// otherwise a failing case would be shown as raw bytes.
void PrintTo(const RootCase& c, std::ostream* out) { *out << c.description << " " << c.root; }

class InstallRoots : public ::testing::TestWithParam<RootCase> {};

TEST_P(InstallRoots, OnlyAnAbsolutePathBelowAVolumesRootIsAnInstallation) {
    // The widened string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() is valid for the call but must not be kept.
    EXPECT_EQ(ClassifyInstallRoot(testbed::Wide(GetParam().root).c_str()), GetParam().kind);
}

constexpr RootKind kUsable = RootKind::Usable;
constexpr RootKind kRelative = RootKind::NotAbsolute;
constexpr RootKind kVolume = RootKind::VolumeRoot;

// The rows come in groups of usable, volume root and not absolute, and neighbours often differ by
// one part: "C:" is relative, "C:\" is a volume's root and "C:\a" is usable; likewise
// "\\server\share" is a volume's root and "\\server\share\a" is usable. The long-form prefix
// counts only before a drive or UNC, in either case.
INSTANTIATE_TEST_SUITE_P(
    Roots, InstallRoots,
    ::testing::Values(
        RootCase{"below a drive's root", "C:\\a", kUsable},
        RootCase{"with a blank below a drive's root", "C:\\Talvo Suite", kUsable},
        RootCase{"with a trailing backslash in lower case", "z:\\Talvo Suite\\", kUsable},
        RootCase{"below a share", "\\\\server\\share\\a", kUsable},
        RootCase{"below a share with a doubled separator", "\\\\server\\\\share\\a", kUsable},
        RootCase{"below a drive's root in the long form", "\\\\?\\C:\\a", kUsable},
        RootCase{"below a share in the long form", "\\\\?\\UNC\\server\\share\\a", kUsable},
        RootCase{"below a share in the long form in lower case", "\\\\?\\unc\\server\\share\\a",
                 kUsable},
        RootCase{"a drive's root", "C:\\", kVolume},
        RootCase{"a drive's root with two backslashes", "c:\\\\", kVolume},
        RootCase{"a server alone", "\\\\server", kVolume},
        RootCase{"a share", "\\\\server\\share", kVolume},
        RootCase{"a share with a backslash", "\\\\server\\share\\", kVolume},
        RootCase{"a drive's root in the long form", "\\\\?\\C:\\", kVolume},
        RootCase{"a share in the long form", "\\\\?\\UNC\\server\\share", kVolume},
        RootCase{"the empty text", "", kRelative}, RootCase{"a name alone", "Suite", kRelative},
        RootCase{"the module path Wine gives from a share", "UNC\\srv\\share\\a", kRelative},
        RootCase{"below the current drive's root", "\\Suite", kRelative},
        RootCase{"a drive without a backslash", "C:", kRelative},
        RootCase{"the current folder of a drive", "C:Suite", kRelative},
        RootCase{"a digit for a drive letter", "1:\\a", kRelative},
        RootCase{"two backslashes alone", "\\\\", kRelative},
        RootCase{"a separator too many before a share", "\\\\\\server\\share\\a", kRelative},
        RootCase{"a device path", "\\\\.\\C:\\a", kRelative},
        RootCase{"the global root device namespace", "\\\\?\\GLOBALROOT\\Device\\a", kRelative},
        RootCase{"a long form of neither drive nor share", "\\\\?\\a", kRelative},
        RootCase{"slashes for backslashes", "C:/a", kRelative}),
    DescriptionName());

// TEST takes InstallRoots only as a suite name, not as the fixture; the parameterised cases run
// under Roots/InstallRoots, so the two do not clash.
TEST(InstallRoots, NoRootIsNoInstallation) {
    EXPECT_EQ(ClassifyInstallRoot(nullptr), RootKind::NotAbsolute);
}

}  // namespace
