// Which installation roots are none: the root of a drive or of a share, which is what a
// program placed fewer than four folders below it takes for one.
#include "case_names.h"
#include "help_shortcut/help_shortcut.h"
#include "testbed.h"

namespace {

struct RootCase {
    const char* description;
    const char* root;
    bool volume;
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.description << " " << c.root; }

class VolumeRoots : public ::testing::TestWithParam<RootCase> {};

TEST_P(VolumeRoots, ADrivesOrASharesRootIsNoInstallation) {
    EXPECT_EQ(IsVolumeRoot(testbed::Wide(GetParam().root).c_str()), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, VolumeRoots,
    ::testing::Values(RootCase{"a drive's root", "C:\\", true},
                      RootCase{"a drive without a backslash", "C:", true},
                      RootCase{"a drive's root in lower case with two backslashes", "c:\\\\", true},
                      RootCase{"a share", "\\\\server\\share", true},
                      RootCase{"a share with a backslash", "\\\\server\\share\\", true},
                      RootCase{"a server alone", "\\\\server", true},
                      RootCase{"two backslashes alone", "\\\\", true},
                      RootCase{"a drive's root in the long form", "\\\\?\\C:\\", true},
                      RootCase{"a share in the long form", "\\\\?\\UNC\\server\\share", true},
                      RootCase{"a folder in a drive's root", "C:\\a", false},
                      RootCase{"a folder with a blank in a drive's root", "C:\\Talvo Suite", false},
                      RootCase{"a folder in a share", "\\\\server\\share\\a", false},
                      RootCase{"a folder in the long form", "\\\\?\\C:\\a", false},
                      RootCase{"a folder in a share in the long form",
                               "\\\\?\\UNC\\server\\share\\a", false}),
    DescriptionName());

}  // namespace
