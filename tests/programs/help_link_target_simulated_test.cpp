// Targets that a link object given them by SetPath would have made full paths already, as a
// link file written otherwise may hold them: the comparison makes them full paths itself.
#include <string>

#include "help_shortcut/help_links.h"
#include "simulated/machine.h"
#include "simulated/shell_link.h"
#include "link_judging.h"
#include "testbed.h"

namespace {

class HelpLinkRawTarget : public PlatformTest {};

TEST_F(HelpLinkRawTarget, ATargetIsComparedAsTheFullPathItNames) {
    struct Case {
        const char* description;
        std::u16string target;
        HelpLinkOwner owner;
    };
    const Case cases[] = {
        {"slashes", u"C:/Talvo Suite/commonfiles/help/HelpViewer/TALVOHelpViewer.exe",
         HelpLinkOwner::ThisInstallation},
        {"a dot-dot",
         u"C:\\Talvo Suite\\d1\\..\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe",
         HelpLinkOwner::ThisInstallation},
        {"a trailing dot", u"C:\\Talvo Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe.",
         HelpLinkOwner::ThisInstallation},
        {"a dot-dot that leads to another installation",
         u"C:\\Talvo Suite\\..\\Talvo Suite 2\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe",
         HelpLinkOwner::Other},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            OperationRun silent;
            const OwnedString viewer(ComposeHelpViewerPath(silent, u"C:\\Talvo Suite"));
            // A failed ASSERT returns from this lambda alone, so the loop still goes on to the
            // remaining cases.
            ASSERT_TRUE(viewer.get());
            const std::u16string link = testbed::Scratch() + u"\\TALVO Help 1.lnk";
            sim::shell::Link fields;
            // Both fields get the spelling as it stands: were either a full path already, a match
            // could come from it without the comparison having resolved anything.
            fields.path = fields.pathAsGiven = c.target;
            ASSERT_TRUE(sim::shell::WriteLink(link, fields));
            const HelpLinkCheck check = JudgeLinkFile(link, viewer.get());
            EXPECT_EQ(check.owner, c.owner) << sim::Utf8(check.target);
        });
    }
}

}  // namespace
