// Which installation roots are none: the root of a drive or of a share, which is what a
// program placed fewer than four folders below it takes for one.
#include "help_shortcut/help_shortcut.h"
#include "testbed.h"

namespace {

struct RootCase {
    const char* root;
    bool volume;
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.root; }

class VolumeRoots : public ::testing::TestWithParam<RootCase> {};

TEST_P(VolumeRoots, ADrivesOrASharesRootIsNoInstallation) {
    EXPECT_EQ(IsVolumeRoot(testbed::Wide(GetParam().root).c_str()), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, VolumeRoots,
    ::testing::Values(RootCase{"C:\\", true}, RootCase{"C:", true}, RootCase{"c:\\\\", true},
                      RootCase{"\\\\server\\share", true}, RootCase{"\\\\server\\share\\", true},
                      RootCase{"\\\\server", true}, RootCase{"\\\\", true},
                      RootCase{"\\\\?\\C:\\", true}, RootCase{"\\\\?\\UNC\\server\\share", true},
                      RootCase{"C:\\a", false}, RootCase{"C:\\Talvo Suite", false},
                      RootCase{"\\\\server\\share\\a", false}, RootCase{"\\\\?\\C:\\a", false},
                      RootCase{"\\\\?\\UNC\\server\\share\\a", false}));

}  // namespace
