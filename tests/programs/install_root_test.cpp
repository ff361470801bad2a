// Which installation roots the programs act on: an absolute path below a drive's or a share's
// root. A relative root (to the current drive or folder) and a volume's root are none.
#include "help_shortcut/install_root.h"
#include "testbed.h"

namespace {

struct RootCase {
    const char* root;
    RootKind kind;
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.root; }

class InstallRoots : public ::testing::TestWithParam<RootCase> {};

TEST_P(InstallRoots, OnlyAnAbsolutePathBelowAVolumesRootIsAnInstallation) {
    EXPECT_EQ(ClassifyInstallRoot(testbed::Wide(GetParam().root).c_str()), GetParam().kind);
}

constexpr RootKind kUsable = RootKind::Usable;
constexpr RootKind kRelative = RootKind::NotAbsolute;
constexpr RootKind kVolume = RootKind::VolumeRoot;

INSTANTIATE_TEST_SUITE_P(
    Roots, InstallRoots,
    ::testing::Values(
        // Below a drive's or a share's root, in the plain and the "\\?\" forms.
        RootCase{"C:\\a", kUsable}, RootCase{"C:\\Talvo Suite", kUsable},
        RootCase{"z:\\Talvo Suite\\", kUsable}, RootCase{"\\\\server\\share\\a", kUsable},
        RootCase{"\\\\server\\\\share\\a", kUsable}, RootCase{"\\\\?\\C:\\a", kUsable},
        RootCase{"\\\\?\\UNC\\server\\share\\a", kUsable},
        RootCase{"\\\\?\\unc\\server\\share\\a", kUsable},
        // A volume's root: what a program fewer than four folders below it takes for one.
        RootCase{"C:\\", kVolume}, RootCase{"c:\\\\", kVolume}, RootCase{"\\\\server", kVolume},
        RootCase{"\\\\server\\share", kVolume}, RootCase{"\\\\server\\share\\", kVolume},
        RootCase{"\\\\?\\C:\\", kVolume}, RootCase{"\\\\?\\UNC\\server\\share", kVolume},
        // Relative to the current folder or drive, or no share at all: what Wine gives as
        // the module path of a program started from a share, a drive's current folder, a
        // device namespace, a separator too many.
        RootCase{"", kRelative}, RootCase{"Suite", kRelative},
        RootCase{"UNC\\srv\\share\\a", kRelative}, RootCase{"\\Suite", kRelative},
        RootCase{"C:", kRelative}, RootCase{"C:Suite", kRelative}, RootCase{"1:\\a", kRelative},
        RootCase{"\\\\", kRelative}, RootCase{"\\\\\\server\\share\\a", kRelative},
        RootCase{"\\\\.\\C:\\a", kRelative}, RootCase{"\\\\?\\GLOBALROOT\\Device\\a", kRelative},
        RootCase{"\\\\?\\a", kRelative},
        // The rule takes backslashes only.
        RootCase{"C:/a", kRelative}));

TEST(InstallRoots, NoRootIsNoInstallation) {
    EXPECT_EQ(ClassifyInstallRoot(nullptr), RootKind::NotAbsolute);
}

}  // namespace
