// A link keeps its target and its icon as paths of fewer than MAX_PATH characters. A longer
// one the link object refuses, or keeps as an item list only, and the link would open
// nothing or something else: such a link is not made, and nothing is created for it.
#include "InstallSupport/shortcuts.h"

#include "shortcut_fixture.h"
#include "link_fields.h"

namespace {

struct LengthCase {
    const char* description;
    std::size_t targetLength;  // the target's path, without the quotes around it
    std::size_t iconLength;
    bool written;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.description; }

class LinkPathLengths : public ShortcutTest, public ::testing::WithParamInterface<LengthCase> {
protected:
    // A path below the installation root of exactly that many characters, ending in the name.
    WideString PathOfLength(std::size_t length, const WideString& name) const {
        WideString path = Root() + TEXT("\\");
        const std::size_t fill = length - path.size() - name.size();
        for (std::size_t i = 0; i < fill; ++i) path += (i % 100 == 99) ? WCHAR('\\') : WCHAR('d');
        return path + name;
    }
};

TEST_P(LinkPathLengths, OnlyATargetAndAnIconThatALinkKeepsAsPathsAreWritten) {
    const LengthCase& c = GetParam();
    const WideString target = PathOfLength(c.targetLength, TEXT("Viewer.exe"));
    const WideString directory = target.substr(0, target.size() - 10);
    const WideString icon = PathOfLength(c.iconLength, TEXT("v.ico"));
    ASSERT_EQ(target.size(), c.targetLength);
    ASSERT_EQ(icon.size(), c.iconLength);

    EXPECT_EQ(AddProgramsShortcut(directory.c_str(), TEXT("Viewer.exe"), nullptr, icon.c_str(),
                                  TEXT("%HOMEDRIVE%%HOMEPATH%"), HelpSubfolder().c_str(), TEXT("N"),
                                  TEXT("d"), SW_SHOWNORMAL, TEXT("R")),
              0);
    const WideString link = Programs() + HelpSubfolder() + TEXT("N R.lnk");
    EXPECT_EQ(testbed::Exists(link), c.written);
    if (c.written) {
        LinkFields fields;
        ASSERT_TRUE(LoadLink(link, fields));
        EXPECT_EQ(fields.path, target);
        EXPECT_EQ(fields.iconPath, icon);
    } else {
        // Refused before anything was created.
        EXPECT_FALSE(testbed::Exists(Programs() + TEXT("\\") + Product()));
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheBound, LinkPathLengths,
                         ::testing::Values(LengthCase{"both one short of MAX_PATH", MAX_PATH - 1,
                                                      MAX_PATH - 1, true},
                                           LengthCase{"a target of MAX_PATH", MAX_PATH, 80, false},
                                           LengthCase{"a target of 300 characters", 300, 80, false},
                                           LengthCase{"an icon of MAX_PATH", 80, MAX_PATH, false}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                             return "Target" + std::to_string(info.param.targetLength) + "Icon" +
                                    std::to_string(info.param.iconLength);
                         });

}  // namespace
