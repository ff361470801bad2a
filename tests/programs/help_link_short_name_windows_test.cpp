// A link whose target is the help viewer's 8.3 short name, which only the file system makes.
#include "help_shortcut/help_links.h"
#include "InstallSupport/shortcuts.h"
#include "link_judging.h"
#include "testbed.h"

namespace {

class HelpLinkShortName : public PlatformTest {};

// The short name is the viewer's own file, but only the disk tells so: the comparison of the
// target with the viewer's path is by the text of both as full paths, and the installer writes
// the long path. A link that holds the short one was not written by this installation's
// installer, and is kept (a stale link, at worst, where a deletion cannot be taken back).
TEST_F(HelpLinkShortName, ALinkToTheViewersShortNameIsNotTakenForThisInstallations) {
    const WideString root = testbed::Scratch() + TEXT("\\Talvo Suite Long Name");
    OperationRun silent;
    const OwnedString viewer(ComposeHelpViewerPath(silent, root.c_str()));
    ASSERT_TRUE(viewer.get());
    testbed::WriteBytes(viewer.get(), "viewer");
    WCHAR shortName[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(viewer.get(), shortName, MAX_PATH);
    ASSERT_GT(length, 0u) << GetLastError();
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    if (WideString(shortName) == viewer.get()) GTEST_SKIP() << "this volume makes no short names";

    const WideString link = testbed::Scratch() + TEXT("\\TALVO Help 1.lnk");
    EXPECT_EQ(CreateShellLink(link.c_str(), shortName, TEXT(""), TEXT(""), TEXT(""), TEXT(""), 0,
                              SW_SHOWNORMAL),
              0);
    const HelpLinkCheck check = JudgeLinkFile(link, viewer.get());
    EXPECT_EQ(check.owner, HelpLinkOwner::Other);
    EXPECT_EQ(testbed::Narrow(check.target), testbed::Narrow(shortName));
}

}  // namespace
