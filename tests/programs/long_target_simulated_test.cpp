// The installer placed so deep that the help viewer's path is longer than a link keeps as a
// path: no link, no folder, and the trace says why.
#include <algorithm>
#include <string>

#include "program_runs.h"
#include "shortcut_fixture.h"
#include "simulated/notices.h"

namespace {

// Adds nothing to its base; it only gives the test a suite name of its own.
class LongTarget : public AdministratorProcessTest {};

TEST_F(LongTarget, AProgramAtAPathOf300CharactersSavesNoLink) {
    std::u16string root = u"C:\\Talvo";
    // This tail has 32 characters, so the loop stops when the root has grown from 8 to 268. The
    // backslashes it puts at indexes 99 and 199 keep each folder name well below the 255
    // characters a file system allows.
    const std::u16string below = u"\\d1\\d2\\d3\\d4\\AddHelpShortcut.exe";
    while (root.size() + below.size() < 300) root += root.size() % 100 == 99 ? u'\\' : u'x';
    const std::u16string program = root + below;
    ASSERT_EQ(program.size(), 300u);
    sim::SetModulePath(program);
    sim::fs::Write(root + u"\\commonfiles\\globalsettings\\relinfo.xml",
                   R"(<r startMenuFolderName="S" startMenuShortcutAppendRevision="R"/>)");
    const auto programs = sim::fs::Snapshot(commonPrograms_);
    // Taken before the run, so that the search below looks only at lines the installer adds.
    const std::size_t lines = sim::notices::DebugOutput().size();

    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(sim::fs::Snapshot(commonPrograms_), programs);
    const auto& output = sim::notices::DebugOutput();
    // Both phrases must stand in the same line: the refusal together with its reason.
    EXPECT_TRUE(std::any_of(output.begin() + static_cast<long>(lines), output.end(),
                            [](const std::u16string& line) {
                                return line.find(u"refused the link's target") !=
                                           std::u16string::npos &&
                                       line.find(u"more than a link keeps as a path") !=
                                           std::u16string::npos;
                            }));
    // The refusal comes before any attempt to save, not from a save that failed.
    EXPECT_EQ(sim::Calls("IPersistStream::Save"), 0);
}

}  // namespace
