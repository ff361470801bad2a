// A program's run as its trace and the shell see it: what the library's operations report
// becomes a trace line, the changes are announced to the shell in order, and the run's end
// flushes them.
#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "InstallSupport/directory_creation.h"
#include "InstallSupport/shortcuts.h"
#include "simulated/shell_folders.h"
#include "simulated/shell_link.h"
#include "simulated/machine.h"
#include "testbed.h"

namespace {

using sim::notices::DebugOutput;
using sim::notices::ShellNotices;

class ProgramRunTest : public PlatformTest {};

TEST_F(ProgramRunTest, EveryReportBecomesOneLineAndEveryChangeOneNotice) {
    // Marks the rows that expect silence. The flush also carries event 0, but it is checked by its
    // position, not against this constant.
    constexpr LONG kNoNotice = 0;
    // A row gives a report, its exact trace line and the shell event it causes. The code's kind
    // decides the wording: for a kept folder, the Win32 code ERROR_FILE_EXISTS means an item is
    // listed, the HRESULT E_FAIL means no such folder, and another HRESULT is printed in
    // hexadecimal. With CodeKind::None the line ends without a code. A row that expects a notice
    // needs a path, since the check below builds a string from it.
    struct Case {
        OperationReport report;
        const char16_t* line;
        LONG notice;
    } cases[] = {
        {{OperationEvent::ProgramsFolder, u"C:\\P"}, u"T: Programs folder \"C:\\P\"", kNoNotice},
        {{OperationEvent::NoProgramsFolder},
         u"T: no Programs folder could be had: nothing is written or deleted",
         kNoNotice},
        {{OperationEvent::LinkComposed, u"C:\\P\\S\\N.lnk"},
         u"T: link \"C:\\P\\S\\N.lnk\"",
         kNoNotice},
        {{OperationEvent::FolderCreated, u"C:\\P\\S"},
         u"T: created folder \"C:\\P\\S\"",
         SHCNE_MKDIR},
        {{OperationEvent::LinkSaved, u"C:\\P\\S\\N.lnk"},
         u"T: saved link \"C:\\P\\S\\N.lnk\"",
         SHCNE_CREATE},
        {{OperationEvent::LinkDeleted, u"C:\\P\\S\\N.lnk"},
         u"T: deleted link \"C:\\P\\S\\N.lnk\"",
         SHCNE_DELETE},
        {{OperationEvent::FolderRemoved, u"C:\\P\\S"},
         u"T: removed folder \"C:\\P\\S\"",
         SHCNE_RMDIR},
        {{OperationEvent::FolderKept, u"C:\\P\\S", nullptr, ERROR_FILE_EXISTS,
          CodeKind::Win32Error},
         u"T: kept folder \"C:\\P\\S\": the shell lists an item in it",
         kNoNotice},
        {{OperationEvent::FolderKept, u"C:\\P\\S", nullptr, static_cast<unsigned long>(E_FAIL),
          CodeKind::HResult},
         u"T: kept folder \"C:\\P\\S\": no such folder",
         kNoNotice},
        {{OperationEvent::FolderKept, u"C:\\P\\S", nullptr, 0x80070005UL, CodeKind::HResult},
         u"T: kept folder \"C:\\P\\S\": the shell's listing failed with 0x80070005",
         kNoNotice},
        {{OperationEvent::PlatformFailure, nullptr, "DeleteFileW", 5, CodeKind::Win32Error},
         u"T: DeleteFileW failed: error 5",
         kNoNotice},
        {{OperationEvent::PlatformFailure, nullptr, "SHGetSpecialFolderPathW", 0, CodeKind::None},
         u"T: SHGetSpecialFolderPathW failed",
         kNoNotice},
    };
    for (const Case& c : cases) {
        // The checks use absolute counts and indexes from 0, so they hold only if each case starts
        // with an empty trace and no notices.
        RunCase(sim::Utf8(c.line), [&] {
            {
                // The inner block ends the run before the checks: the constructor writes the
                // "starts" line, and the destructor writes "ends" and sends the flush if a change
                // was announced.
                ProgramRun run(u"T");
                run.ReportOperation(c.report);
            }
            ASSERT_EQ(DebugOutput().size(), 3u);
            EXPECT_EQ(DebugOutput()[0],
                      u"T: version " + std::u16string(HelpShortcutVersion) + u" starts");
            EXPECT_EQ(DebugOutput()[1], c.line);
            EXPECT_EQ(DebugOutput()[2], u"T: ends");
            // Without a change even the flush is left out, so the list is empty although the run
            // has ended.
            if (c.notice == kNoNotice) {
                EXPECT_TRUE(ShellNotices().empty()) << "nothing changed";
                return;
            }
            ASSERT_EQ(ShellNotices().size(), 2u);
            EXPECT_EQ(ShellNotices()[0].event, c.notice);
            // PATHW tells the shell that the item is a path in wide characters, not an item list.
            EXPECT_EQ(ShellNotices()[0].flags, static_cast<UINT>(SHCNF_PATHW));
            EXPECT_EQ(ShellNotices()[0].item1, std::u16string(c.report.path));
            EXPECT_EQ(ShellNotices()[0].item2, std::nullopt);
            EXPECT_EQ(ShellNotices()[1].event, 0) << "the flush carries no change";
            EXPECT_EQ(ShellNotices()[1].flags, static_cast<UINT>(SHCNF_FLUSH));
        });
    }
}

TEST_F(ProgramRunTest, ChangesAreAnnouncedInOrderAndFlushedOnceAtTheEnd) {
    {
        // The reports go from the inside out, as a removal does: the link, its folder, then the
        // parent folder. The shell must hear them in that same order.
        ProgramRun run(u"RemoveHelpShortcut");
        run.ReportPath(OperationEvent::LinkDeleted, u"C:\\P\\A\\Help\\L.lnk");
        run.ReportPath(OperationEvent::FolderRemoved, u"C:\\P\\A\\Help");
        run.ReportPath(OperationEvent::FolderRemoved, u"C:\\P\\A");
        EXPECT_EQ(ShellNotices().size(), 3u) << "no flush before the end";
    }
    // Event and first item are enough to check the order; the flush shows up as event 0 with no
    // item.
    std::vector<std::pair<LONG, std::optional<std::u16string>>> told;
    for (const auto& notice : ShellNotices()) told.emplace_back(notice.event, notice.item1);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(told, (decltype(told){{SHCNE_DELETE, u"C:\\P\\A\\Help\\L.lnk"},
                                    {SHCNE_RMDIR, u"C:\\P\\A\\Help"},
                                    {SHCNE_RMDIR, u"C:\\P\\A"},
                                    {0, std::nullopt}}));
    EXPECT_EQ(ShellNotices().back().flags, static_cast<UINT>(SHCNF_FLUSH));
}

// Runs alive at the same time each hear only what is reported to them: a program's run, one
// observed by somebody else, and the silent run a published operation makes for itself.
TEST_F(ProgramRunTest, EachRunHearsOnlyWhatIsReportedToIt) {
    int seen = 0;
    // The observer is a plain function with a context pointer. The lambda captures nothing and
    // reaches the counter through that pointer, so seen must outlive the run.
    OperationRun counting(OperationObserver{[](void* context, const OperationReport&) {
                                                ++*static_cast<int*>(context);
                                            },
                                            &seen});
    ProgramRun run(u"T");
    // Counted after the run was constructed, so its "starts" line is already included and each
    // later comparison covers reports only.
    const std::size_t lines = DebugOutput().size();

    run.ReportPath(OperationEvent::LinkDeleted, u"C:\\P\\L.lnk");
    EXPECT_EQ(seen, 0) << "the program's run took its report";
    ASSERT_EQ(DebugOutput().size(), lines + 1);
    EXPECT_EQ(DebugOutput().back(), u"T: deleted link \"C:\\P\\L.lnk\"");
    // The change is announced at once; the flush is not there yet because the run is still alive.
    ASSERT_EQ(ShellNotices().size(), 1u);

    counting.ReportPath(OperationEvent::LinkDeleted, u"C:\\P\\M.lnk");
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(DebugOutput().size(), lines + 1) << "the other run's report is not traced";
    EXPECT_EQ(ShellNotices().size(), 1u) << "nor announced";

    // Built without an observer, so its report reaches neither the counter, the trace nor the
    // shell.
    OperationRun silent;
    silent.ReportPath(OperationEvent::LinkDeleted, u"C:\\P\\N.lnk");
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(DebugOutput().size(), lines + 1);
    EXPECT_EQ(ShellNotices().size(), 1u);

    // The published operations called while the program's run lasts work for runs of their
    // own: what they create is there, and nobody is told of it.
    sim::fs::MakeDirectories(u"C:\\A");
    // Only B is missing here, so success means that one folder was created, a change that a
    // program's run would have announced with SHCNE_MKDIR.
    EXPECT_EQ(CreateDirectoryChain(u"C:\\A\\B"), 0);
    EXPECT_TRUE(sim::fs::IsDirectory(u"C:\\A\\B"));
    // The folder "\S", the name "N" and the revision "R" give the link "\S\N R.lnk" in the user's
    // Programs folder.
    EXPECT_EQ(AddProgramsShortcut(u"C:\\Root\\", u"V.exe", nullptr, u"C:\\v.ico", u"", u"\\S", u"N",
                                  u"", SW_SHOWNORMAL, u"R"),
              0);
    // Shows that the operation really did its work; without this, the unchanged counts below could
    // also mean that nothing had happened.
    EXPECT_TRUE(sim::shell::ReadLink(std::u16string(sim::shell::kUserPrograms) + u"\\S\\N R.lnk"));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(DebugOutput().size(), lines + 1) << "the published operations told nobody";
    EXPECT_EQ(ShellNotices().size(), 1u);
}

// Checks the simulation itself, since the tests above rely on the items and flags it records.
TEST_F(ProgramRunTest, TheSimulationKeepsPathItemsOnlyForPathNotifications) {
    const char16_t path[] = u"C:\\P\\L.lnk";
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, path, path);
    // With SHCNF_IDLIST the pointer stands for an item list, so its target must not be read as
    // text and no item is recorded.
    SHChangeNotify(SHCNE_DELETE, SHCNF_IDLIST, path, nullptr);
    // The flush flag is combined with the item type here, so the type has to be recognised with
    // other bits set; the path is still kept.
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
    ASSERT_EQ(ShellNotices().size(), 3u);
    EXPECT_EQ(ShellNotices()[0].item2, std::u16string(path));
    EXPECT_EQ(ShellNotices()[1].item1, std::nullopt);
    EXPECT_EQ(ShellNotices()[2].item1, std::u16string(path));
    // OutputDebugStringW returns nothing, so a failure made here can be seen only by the text
    // missing from the trace. No ProgramRun exists in this test, so no other line can get in.
    sim::FailCall("OutputDebugStringW");
    OutputDebugStringW(u"lost");
    EXPECT_TRUE(DebugOutput().empty());
}

}  // namespace
