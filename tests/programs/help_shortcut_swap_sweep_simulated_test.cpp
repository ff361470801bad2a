// Another process swapping what lies on the link's path at every platform call of an install
// and of a removal, one run per call: a folder on the way replaced by a junction to a victim
// folder, or the link file replaced by a hard link to a victim file. Whatever the moment, the
// victim is not changed: every write and delete goes through a folder or file judged by its
// handle and held since. The swap is made once as Windows lets another process make it (a
// rename that a folder held without delete sharing refuses) and once as Wine's host does, past
// every sharing rule: then the relative opens must keep to the folder held, wherever it went.
#include <map>
#include <string>
#include <vector>

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "shortcut_fixture.h"
#include "simulated/file_handles.h"
#include "simulated/machine.h"
#include "simulated/shell_link.h"
#include "simulated/tokens.h"
#include "program_runs.h"
#include "run_calls.h"

namespace {

const std::u16string kPrograms = sim::shell::kCommonPrograms;
const std::u16string kProduct = kPrograms + u"\\Acme";
const std::u16string kHelp = kProduct + u"\\Help";
const std::u16string kLink = kHelp + u"\\TALVO Help 18.2.lnk";
const std::u16string kVictim = u"C:\\victim";
const std::u16string kViewer =
    u"C:\\Talvo Suite\\root\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";

// What the swap puts where.
enum class Swap {
    HelpFolderForJunction,     // Programs\Acme\Help becomes a junction to C:\victim
    ProductFolderForJunction,  // Programs\Acme becomes a junction to C:\victim
    LinkForHardLink,           // the link file becomes a hard link to C:\victim\precious.txt
};

struct SwapCase {
    const char* name;
    Swap swap;
    bool pastSharing;  // as Wine's host: a rename that no sharing rule stops
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

void LayLink(const std::u16string& file, const std::u16string& target) {
    sim::shell::Link link;
    link.path = target;
    link.pathAsGiven = u"\"" + target + u"\"";
    sim::shell::WriteLink(file, link);
}

// One call of a clean run: its operation and which of its calls it was.
class HelpShortcutSwapSweep : public ShortcutTest, public ::testing::WithParamInterface<SwapCase> {
protected:
    // The installation, and a victim that looks like what the programs work on: a link of this
    // installation of the link's name (what a remover led there would delete), a precious file
    // and an empty folder (what a removal led there would remove).
    void Lay() {
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        sim::fs::Write(kViewer, "viewer");
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
        LayLink(kVictim + u"\\TALVO Help 18.2.lnk", kViewer);
        sim::fs::Write(kVictim + u"\\precious.txt", "precious");
        sim::fs::MakeDirectories(kVictim + u"\\Help");
    }

    // Release information of a later revision than the one installed: the remover's composed
    // link is not there, and its search is what finds and deletes the installed one.
    void WriteLaterRevision() {
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="19.0"/>)");
    }

    // The swap, made by another process at one moment of a run.
    static void SwapNow(const SwapCase& c) {
        if (c.swap == Swap::LinkForHardLink) {
            if (!sim::fs::Exists(kHelp)) return;
            // The link's name taken away and given to the victim's file.
            if (sim::fs::Exists(kLink)) {
                const std::u16string away = kHelp + u"\\moved away.lnk";
                if (c.pastSharing) sim::fs::RenameIgnoringSharing(kLink, away);
                else if (!MoveFileExW(kLink.c_str(), away.c_str(), 0)) return;
            }
            CreateHardLinkW(kLink.c_str(), (kVictim + u"\\precious.txt").c_str(), nullptr);
            return;
        }
        const std::u16string& folder = c.swap == Swap::HelpFolderForJunction ? kHelp : kProduct;
        if (sim::fs::Exists(folder)) {
            const std::u16string away = folder + u" moved away";
            if (c.pastSharing) {
                if (!sim::fs::RenameIgnoringSharing(folder, away)) return;
            } else if (!MoveFileExW(folder.c_str(), away.c_str(), 0)) {
                return;  // held: Windows lets nobody move it
            }
        }
        sim::fs::MakeLink(folder, kVictim, true);
    }
};

TEST_P(HelpShortcutSwapSweep, NoSwapAtAnyCallChangesTheVictim) {
    const SwapCase& c = GetParam();
    std::vector<RunCall> installing, removing, searching;
    std::map<std::u16string, std::string> victim;
    RunCase("the clean pair", [&] {
        Lay();
        victim = sim::fs::Snapshot(kVictim);
        installing = CallsOf(Install);
        ASSERT_TRUE(sim::shell::ReadLink(kLink)) << "the clean installer writes its link";
        removing = CallsOf(Remove);
        EXPECT_FALSE(sim::fs::Exists(kProduct)) << "the clean remover takes it all away";
        EXPECT_EQ(sim::fs::Snapshot(kVictim), victim);
    });
    RunCase("the clean removal by the search", [&] {
        Lay();
        Install();
        WriteLaterRevision();
        searching = CallsOf(Remove);
        EXPECT_FALSE(sim::fs::Exists(kProduct)) << "the clean search takes it all away";
        EXPECT_EQ(sim::fs::Snapshot(kVictim), victim);
    });
    ASSERT_FALSE(installing.empty());
    ASSERT_FALSE(removing.empty());
    ASSERT_FALSE(searching.empty());
    enum class Before { Nothing, Install, InstallOfAnEarlierRevision };
    auto sweep = [&](const char* program, const std::vector<RunCall>& calls, Before before,
                     int (*run)()) {
        for (const RunCall& call : calls) {
            RunCase(std::string(program) + ", " + call.api + " #" + std::to_string(call.nth), [&] {
                Lay();
                if (before != Before::Nothing) Install();
                if (before == Before::InstallOfAnEarlierRevision) WriteLaterRevision();
                // Up to the swap the run is the clean one, call for call.
                sim::BeforeCall(call.api, call.nth, [&c] { SwapNow(c); });
                EXPECT_EQ(run(), 0);
                EXPECT_EQ(sim::fs::Snapshot(kVictim), victim);
            });
        }
    };
    sweep("installer", installing, Before::Nothing, Install);
    sweep("remover", removing, Before::Install, Remove);
    // The folders the search holds once while it is in them are still the ones judged.
    sweep("remover by its search", searching, Before::InstallOfAnEarlierRevision, Remove);
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, HelpShortcutSwapSweep,
    ::testing::Values(SwapCase{"HelpFolderAsWindowsLetsIt", Swap::HelpFolderForJunction, false},
                      SwapCase{"HelpFolderPastSharing", Swap::HelpFolderForJunction, true},
                      SwapCase{"ProductFolderAsWindowsLetsIt", Swap::ProductFolderForJunction,
                               false},
                      SwapCase{"ProductFolderPastSharing", Swap::ProductFolderForJunction, true},
                      SwapCase{"LinkAsWindowsLetsIt", Swap::LinkForHardLink, false},
                      SwapCase{"LinkPastSharing", Swap::LinkForHardLink, true}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// While the remover works in the Help folder, another process can neither move it away (it is
// held without delete sharing) nor have a folder put in its place taken for it: the folder
// removed is the one held, by its file index.
class HeldFolderRemoval : public ShortcutTest {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        sim::fs::Write(kViewer, "viewer");
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
        AddHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    }
};

TEST_F(HeldFolderRemoval, AnotherProcessCannotMoveTheHeldFolder) {
    BOOL moved = TRUE;
    DWORD error = 0;
    // The shell's listing of the Help folder, before its removal.
    sim::BeforeCall("IShellFolder::EnumObjects", sim::Calls("IShellFolder::EnumObjects") + 1, [&] {
        moved = MoveFileExW(kHelp.c_str(), (kHelp + u" moved").c_str(), 0);
        error = GetLastError();
    });
    EXPECT_EQ(RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_FALSE(moved);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(sim::fs::Exists(kProduct));
}

TEST_F(HeldFolderRemoval, AFolderPutInTheHeldOnesPlaceIsNotRemoved) {
    // Past sharing, as from Wine's host: the held Help folder moved away and an empty folder of
    // another's made in its place, right before the Help folder is opened for its deletion (the
    // fourth open relative to a folder: the product and Help folders, the link, then that).
    sim::BeforeCall("NtCreateFile", sim::Calls("NtCreateFile") + 4, [] {
        sim::fs::RenameIgnoringSharing(kHelp, kHelp + u" moved");
        sim::fs::MakeDirectories(kHelp);
    });
    EXPECT_EQ(RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_TRUE(sim::fs::IsDirectory(kHelp));
}

// What is judged is what is deleted: another installation's link at the composed path stays
// even when, past sharing, the Help folder is swapped for a junction to a folder that holds
// this installation's link right as the link is judged.
TEST_F(HeldFolderRemoval, TheLinkJudgedIsTheLinkDeleted) {
    const std::u16string other = u"C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
    LayLink(kLink, other);
    LayLink(kVictim + u"\\TALVO Help 18.2.lnk", kViewer);
    // The stream the link's bytes are read into is the judging's first step.
    sim::BeforeCall("SHCreateMemStream", sim::Calls("SHCreateMemStream") + 1, [] {
        sim::fs::RenameIgnoringSharing(kHelp, kHelp + u" moved");
        sim::fs::MakeLink(kHelp, kVictim, true);
    });
    EXPECT_EQ(RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    auto kept = sim::shell::ReadLink(kHelp + u" moved\\TALVO Help 18.2.lnk");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path, other);
    EXPECT_TRUE(sim::shell::ReadLink(kVictim + u"\\TALVO Help 18.2.lnk"));
}

}  // namespace
