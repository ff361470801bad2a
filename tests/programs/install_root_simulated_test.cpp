// A program placed fewer than four folders below a drive's or a share's root: it takes that
// root for its installation's, where any user may have laid a release information file and
// a help viewer. A program whose own path is relative (Wine gives "UNC\server\share\..."
// for one started from a share): its root would be taken relative to the current folder.
// Neither program writes or deletes anything, nor reads a file, and both say why.
#include <algorithm>
#include <map>
#include <string>

#include "program_runs.h"
#include "shortcut_fixture.h"
#include "simulated/notices.h"

namespace {

struct ShallowCase {
    const char16_t* program;  // the program's own path
    const char16_t* root;     // where the release information would be looked for
};

void PrintTo(const ShallowCase& c, std::ostream* out) { *out << sim::Utf8(c.program); }

class ShallowProgram : public AdministratorProcessTest,
                       public ::testing::WithParamInterface<ShallowCase> {
protected:
    void Arrange() override {
        AdministratorProcessTest::Arrange();
        if (FailedFatally()) return;
        sim::SetModulePath(GetParam().program);
        const std::u16string root = GetParam().root;
        // A release information file and a help viewer in the drive's root, and the link
        // they would name already in the Start Menu, for the remover to find.
        sim::fs::Write(root + u"commonfiles\\globalsettings\\relinfo.xml",
                       R"(<r startMenuFolderName="S" startMenuShortcutAppendRevision="R"/>)");
        sim::fs::Write(root + u"commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe", "MZ");
        sim::fs::Write(commonPrograms_ + u"\\S\\Help\\TALVO Help R.lnk", "L");
    }
};

TEST_P(ShallowProgram, NeitherProgramWritesOrDeletesAnything) {
    const auto before = sim::fs::Snapshot(u"C:\\");
    const std::size_t lines = sim::notices::DebugOutput().size();
    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(Remove(), 0);
    EXPECT_EQ(sim::fs::Snapshot(u"C:\\"), before);

    const auto& output = sim::notices::DebugOutput();
    const auto said =
        std::count_if(output.begin() + static_cast<long>(lines), output.end(),
                      [](const std::u16string& line) {
                          return line.find(
                                     u"no installation root: the program "
                                     u"lies too close to the root") != std::u16string::npos;
                      });
    EXPECT_EQ(said, 2) << "each program says why it does nothing";
}

INSTANTIATE_TEST_SUITE_P(
    BelowTheRoot, ShallowProgram,
    ::testing::Values(ShallowCase{u"C:\\a\\AddHelpShortcut.exe", u"C:\\"},
                      ShallowCase{u"C:\\AddHelpShortcut.exe", u"C:\\"},
                      ShallowCase{u"C:\\a\\b\\c\\AddHelpShortcut.exe", u"C:\\"}),
    [](const ::testing::TestParamInfo<ShallowCase>& info) {
        return "Depth" +
               std::to_string(std::count(info.param.program,
                                         info.param.program +
                                             std::char_traits<char16_t>::length(info.param.program),
                                         u'\\') -
                              1);
    });

// Each program on its own: the remover too takes no root relative to the current folder (the
// system folder, for a custom action), and opens no file there.
TEST_F(AdministratorProcessTest, AProgramWhosePathIsRelativeReadsAndChangesNothing) {
    const char16_t* const places[] = {u"UNC\\srv\\share\\a\\d1\\d2\\d3\\d4\\program.exe",
                                      u"Talvo\\d1\\d2\\d3\\d4\\program.exe",
                                      u"C:Talvo\\d1\\d2\\d3\\d4\\program.exe"};
    for (const char16_t* place : places) {
        for (int (*program)(HINSTANCE, HINSTANCE, LPWSTR, int) :
             {AddHelpShortcutMain, RemoveHelpShortcutMain}) {
            RunCase(sim::Utf8(place), [&] {
                sim::SetModulePath(place);
                sim::fs::Write(commonPrograms_ + u"\\S\\Help\\TALVO Help R.lnk", "L");
                const auto before = sim::fs::Snapshot(u"C:\\");
                const std::size_t lines = sim::notices::DebugOutput().size();
                EXPECT_EQ(program(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
                EXPECT_EQ(sim::fs::Snapshot(u"C:\\"), before);
                EXPECT_EQ(sim::Calls("CreateFileW"), 0) << "no release information is read";
                const auto& output = sim::notices::DebugOutput();
                const std::u16string root(place, std::u16string_view(place).find(u"\\d1"));
                const std::u16string said =
                    u": no installation root: the program's path gives one that is not "
                    u"absolute (a drive letter and a backslash, or a network share), which "
                    u"would be taken relative to the current folder; nothing is done: \"" +
                    root + u"\"";
                EXPECT_TRUE(std::any_of(output.begin() + static_cast<long>(lines), output.end(),
                                        [&](const std::u16string& line) {
                                            return line.size() > said.size() &&
                                                   line.compare(line.size() - said.size(),
                                                                said.size(), said) == 0;
                                        }))
                    << "the program says why it does nothing";
            });
        }
    }
}

}  // namespace
