// How far the search for an installation's help links goes: it stops after listing so many
// folders or loading so many links, whatever order the file system lists them in, and the
// names a listing gives do not count, however many there are. The search is rooted at the
// test's own product folder, so that what it meets is what the case lays. (That a folder of
// more files than the shipped bounds does not end a removal's search is a case of the
// programs' trace, in the simulation: under Wine laying them takes half a minute.)
#include <string>

#include "case_names.h"
#include "help_shortcut/help_links.h"
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "shortcut_fixture.h"
#include "InstallSupportProgramInterface/holders.h"

namespace {

using testbed::Tree;

class HelpLinkSearchTest : public AdministratorProcessTest {
protected:
    WideString ProductFolder() const { return commonPrograms_ + TEXT("\\") + Product(); }
    WideString Viewer() const {
        OperationRun silent;
        OwnedString viewer(ComposeHelpViewerPath(silent, Root().c_str()));
        return viewer.get() ? viewer.get() : WideString();
    }
    // A link of this installation at path (below the product folder), as the installer
    // writes it.
    void LayOwnLink(const WideString& path) const {
        const WideString target = TEXT("\"") + Viewer() + TEXT("\"");
        testbed::MakeDirectories(path.substr(0, path.rfind('\\')));
        const WideString icon = Root() + HelpViewerIcon;
        ASSERT_EQ(CreateShellLink(path.c_str(), target.c_str(), nullptr, HelpWorkingDirectory,
                                  HelpLinkDescription, icon.c_str(), 0, SW_SHOWNORMAL),
                  0)
            << testbed::Narrow(path);
    }
    // Files that are no links and bear no link's name: listed, never loaded.
    static void LayFiles(const WideString& folder, int count) {
        for (int i = 0; i < count; ++i)
            testbed::WriteBytes(folder + TEXT("\\notes ") + testbed::Wide(std::to_string(i)) +
                                    TEXT(".txt"),
                                "");
    }
    // The files below the product folder whose names end so.
    std::size_t Left(const WCHAR* extension) const {
        const WideString end(extension);
        std::size_t left = 0;
        for (const WideString& entry : Tree(ProductFolder()))
            if (entry.size() > end.size() &&
                entry.compare(entry.size() - end.size(), end.size(), end) == 0)
                ++left;
        return left;
    }
    std::size_t LinksLeft() const { return Left(TEXT(".lnk")); }
    void Search(HelpLinkSearchBounds bounds) const {
        ComInitialization com(CoInitialize(nullptr));
        ProgramRun run(TEXT("RemoveHelpShortcut"));
        RemoveHelpLinksBelow(run, ProductFolder().c_str(), Viewer().c_str(), nullptr, bounds);
    }
};

struct BoundCase {
    const char* description;
    HelpLinkSearchBounds bounds;
    std::size_t left;  // of the three links of this installation
};

void PrintTo(const BoundCase& c, std::ostream* out) {
    *out << c.description << " (" << c.bounds.folders << " folders, " << c.bounds.links
         << " links)";
}

class SearchBoundTest : public HelpLinkSearchTest,
                        public ::testing::WithParamInterface<BoundCase> {};

// Three branches below the product folder, each a folder with a Help folder holding one of
// this installation's links; the first also holds many plain files. Whichever branch is
// listed first, a search of the product folder lists 7 folders and loads 3 links.
TEST_P(SearchBoundTest, TheSearchStopsAtItsBoundsAndNotBefore) {
    const BoundCase& c = GetParam();
    for (const WCHAR* branch : {TEXT("\\A"), TEXT("\\B"), TEXT("\\C")})
        LayOwnLink(ProductFolder() + branch + TEXT("\\Help\\TALVO Help 18.2.lnk"));
    // More names than folders and links the tightest bound allows, many times over.
    LayFiles(ProductFolder() + TEXT("\\A"), 200);
    LayFiles(ProductFolder() + TEXT("\\A\\Help"), 200);
    ASSERT_EQ(LinksLeft(), 3u);

    Search(c.bounds);
    EXPECT_EQ(LinksLeft(), c.left);
    EXPECT_EQ(Left(TEXT(".txt")), 400u) << "the plain files stay";
}

INSTANTIATE_TEST_SUITE_P(Bounds, SearchBoundTest,
                         ::testing::Values(
                             // The product folder, then one branch and its Help folder each.
                             BoundCase{"exactly enough of both", {7, 3}, 0},
                             BoundCase{"folders for two branches", {5, 3}, 1},
                             BoundCase{"folders for one branch", {3, 3}, 2},
                             BoundCase{"the product folder alone", {1, 3}, 3},
                             BoundCase{"loads for two links", {7, 2}, 1},
                             BoundCase{"no load at all", {7, 0}, 3},
                             BoundCase{"the default bounds", kLongestHelpLinkSearch, 0}),
                         DescriptionName());

}  // namespace
