// Whether a link is this installation's, by the target it holds: which spellings of the help
// viewer's path count as the viewer, and which do not.
#include <optional>
#include <string>

#include "help_shortcut/help_links.h"
#include "InstallSupport/shortcuts.h"
#include "link_judging.h"
#include "testbed.h"

namespace {

struct TargetCase {
    const char* description;
    const char* root;    // the installation root the viewer lies below
    const char* target;  // the target the link holds
    HelpLinkOwner owner;
    // Under Wine, where it answers otherwise than Windows.
    std::optional<HelpLinkOwner> wine = std::nullopt;
};

class HelpLinkTarget : public PlatformTest {};

// The comparison is that of two paths as Windows resolves them without asking the disk: both
// made full paths (GetFullPathNameW: "." and "..", slashes, doubled separators), then compared
// by the system's uppercase table, as the file system compares names. What only the disk could
// tell (a short name, the \\?\ form of the same path) is not the viewer: the installer writes
// the composed long path and nothing else, and a link that cannot be shown to be this
// installation's is kept, which leaves at worst a stale link, where a deletion cannot be taken
// back.
TEST_F(HelpLinkTarget, ALinkIsThisInstallationsWhenItsTargetIsTheViewersPath) {
    constexpr auto kThis = HelpLinkOwner::ThisInstallation;
    constexpr auto kOther = HelpLinkOwner::Other;
    const char* viewer = "\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
    const TargetCase cases[] = {
        {"the viewer's path", "C:\\Talvo Suite", "C:\\Talvo Suite@", kThis},
        // Windows' names are the same in either case.
        {"ASCII letters in capitals", "C:\\Talvo Suite",
         "C:\\TALVO SUITE\\COMMONFILES\\HELP\\HELPVIEWER\\TALVOHELPVIEWER.EXE", kThis},
        {"ASCII letters in small letters", "C:\\Talvo Suite",
         "c:\\talvo suite\\commonfiles\\help\\helpviewer\\talvohelpviewer.exe", kThis},
        // And so are non-ASCII letters: the root under C:\Программы, the target in capitals.
        // A link file holds its target in Unicode (LocalBasePathUnicode, [MS-SHLLINK] 2.3);
        // Wine 8's link object gives back from the saved file only what the ANSI code page
        // can spell ("C:\?????????\Talvo\..."), so there the link opens nothing of this
        // installation's.
        {"Cyrillic letters in capitals",
         "C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd1\x8b\\Talvo",
         "C:\\\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x93\xd0\xa0\xd0\x90\xd0\x9c\xd0\x9c\xd0\xab\\Talvo@",
         kThis, kOther},
        {"Latin-1 letters in capitals", "C:\\Suite \xc3\xa9t\xc3\xa9",
         "C:\\Suite \xc3\x89T\xc3\x89@", kThis},
        // GetFullPathNameW makes them the path they stand for.
        {"slashes for backslashes", "C:\\Talvo Suite",
         "C:/Talvo Suite/commonfiles/help/HelpViewer/TALVOHelpViewer.exe", kThis},
        {"a dot-dot on the way", "C:\\Talvo Suite",
         "C:\\Talvo Suite\\d1\\..\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe", kThis},
        {"a doubled separator", "C:\\Talvo Suite",
         "C:\\Talvo Suite\\\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe", kThis},
        // GetFullPathNameW keeps the prefix: the same file, but not in the form the installer
        // writes, and told to be the same only by the disk.
        {"the \\\\?\\ prefix", "C:\\Talvo Suite", "\\\\?\\C:\\Talvo Suite@", kOther},
        {"another installation's viewer", "C:\\Talvo Suite", "C:\\Talvo Suite 2@", kOther},
        {"a viewer of another name", "C:\\Talvo Suite",
         "C:\\Talvo Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer2.exe", kOther},
        {"the viewer's folder", "C:\\Talvo Suite", "C:\\Talvo Suite\\commonfiles\\help\\HelpViewer",
         kOther},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            OperationRun silent;
            const OwnedString composed(
                ComposeHelpViewerPath(silent, testbed::Wide(c.root).c_str()));
            ASSERT_TRUE(composed.get());
            std::string target = c.target;
            if (target.back() == '@') target.replace(target.size() - 1, 1, viewer);
            const WideString link = testbed::Scratch() + TEXT("\\TALVO Help 1.lnk");
            EXPECT_EQ(CreateShellLink(link.c_str(), testbed::Wide(target).c_str(), TEXT(""),
                                      TEXT(""), TEXT(""), TEXT(""), 0, SW_SHOWNORMAL),
                      0);
            ASSERT_TRUE(testbed::Exists(link));
            const HelpLinkCheck check = JudgeLinkFile(link, composed.get());
            EXPECT_EQ(check.owner, testbed::OnWine() && c.wine ? *c.wine : c.owner)
                << testbed::Narrow(check.target);
        });
    }
}

}  // namespace
