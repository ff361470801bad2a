// The installer and the remover against every platform call they make failing in turn: each
// still ends with 0 and gives back everything, nothing outside the Programs folder changes,
// and what either takes away is only this installation's: what the installer wrote, and a
// link an earlier install of it left. The remover's search runs in every case, and alone
// where the release information is gone by the removal.
#include <map>
#include <optional>
#include <set>

#include "program_runs.h"
#include "run_calls.h"
#include "case_names.h"
#include "shortcut_fixture.h"
#include "simulated/machine.h"
#include "simulated/tokens.h"

namespace {

using sim::tokens::Rights;

// Every directory (no contents) and file (its bytes) of drive C:, by path.
using Drive = std::map<std::u16string, std::optional<std::string>>;

void AddBelow(const std::u16string& directory, Drive& drive) {
    for (const auto& name : sim::fs::List(directory)) {
        const std::u16string path = directory + u"\\" + name;
        auto contents = sim::fs::Read(path);
        drive.emplace(path, contents);
        if (!contents) AddBelow(path, drive);
    }
}

Drive Take() {
    Drive drive;
    AddBelow(u"C:", drive);
    return drive;
}

bool IsBelow(const std::u16string& path, const std::u16string& folder) {
    return path.size() > folder.size() && path[folder.size()] == u'\\' &&
           sim::Utf8(path.substr(0, folder.size())) == sim::Utf8(folder);
}

// The paths of drive that other does not hold as they are.
std::set<std::u16string> Missing(const Drive& drive, const Drive& other) {
    std::set<std::u16string> missing;
    for (const auto& [path, contents] : drive) {
        auto found = other.find(path);
        if (found == other.end() || found->second != contents) missing.insert(path);
    }
    return missing;
}

std::string Listed(const std::set<std::u16string>& paths) {
    std::string text;
    for (const auto& path : paths) text += sim::Utf8(path) + "; ";
    return text;
}

// What differs between two drives: "" when nothing does.
std::string Differences(const Drive& now, const Drive& before) {
    std::string added = Listed(Missing(now, before)), gone = Listed(Missing(before, now));
    return added.empty() && gone.empty() ? "" : "new or changed: " + added + "gone: " + gone;
}

// One platform call of a clean run: its operation and which of its calls it was.
struct SweepCase {
    const char* description;
    std::string release;
    bool deletedBeforeRemoval;  // the release information is gone when the remover runs
};

const std::u16string kViewer =
    u"C:\\Talvo Suite\\root\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";

void LayLink(const std::u16string& file, const std::u16string& target) {
    sim::shell::Link link;
    link.path = target;
    link.pathAsGiven = u"\"" + target + u"\"";
    sim::shell::WriteLink(file, link);
}

// This installation's link of an earlier install, under another folder name, with its
// folders: what the programs may take away besides what the installer writes.
std::set<std::u16string> EarlierInstall(const std::u16string& programs) {
    return {programs + u"\\Acme Old", programs + u"\\Acme Old\\Help",
            programs + u"\\Acme Old\\Help\\TALVO Help 18.1.lnk"};
}

// A link saved without its target (its SetPath failed) opens nothing: the search cannot tell
// whose it is, and only the composition takes it.
bool OpensNothing(const std::u16string& path) {
    auto link = sim::shell::ReadLink(path);
    return link && link->path.empty();
}

class HelpShortcutPairSweep : public ShortcutTest {
protected:
    // The installation, and in both Programs folders what other products put there, links of
    // the same name among them.
    void LayInstallation(Rights rights, const std::string& release) {
        sim::tokens::SetProcessRights(rights);
        for (const char16_t* programs : {sim::shell::kUserPrograms, sim::shell::kCommonPrograms}) {
            const std::u16string p(programs);
            sim::fs::Write(p + u"\\Help\\TALVO Help .lnk", "other product, no folder name");
            sim::fs::Write(p + u"\\Other\\Help\\TALVO Help 18.2.lnk", "other product");
            sim::fs::MakeDirectories(p + u"\\Empty");
            // Beside the link of an empty revision, a name the installer does not write.
            sim::fs::Write(p + u"\\Acme Inc\\Help\\TALVO Help.lnk", "not the installer's");
            // Another installation's link of the same name, and one of this installation's
            // from an earlier install.
            LayLink(p + u"\\Acme\\Works\\Help\\TALVO Help 18.1.lnk",
                    u"C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe");
            LayLink(p + u"\\Acme Old\\Help\\TALVO Help 18.1.lnk", kViewer);
        }
        sim::fs::Write(u"C:\\Talvo Suite\\root\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe",
                       "viewer");
        WriteInstallationFile(release);
    }

    void Sweep(Rights rights, const SweepCase& release);
};

void HelpShortcutPairSweep::Sweep(Rights rights, const SweepCase& release) {
    const std::u16string programs(rights == Rights::StandardUser ? sim::shell::kUserPrograms
                                                                 : sim::shell::kCommonPrograms);
    // A step that fails may have a program take the other Programs folder, where this
    // installation's earlier link is just as much its own.
    std::set<std::u16string> earlier = EarlierInstall(sim::shell::kUserPrograms);
    earlier.merge(EarlierInstall(sim::shell::kCommonPrograms));
    const std::set<std::u16string> earlierHere = EarlierInstall(programs);
    const std::u16string relinfo = InstallationFile();
    auto beforeRemoval = [&] {
        if (release.deletedBeforeRemoval) sim::fs::Remove(relinfo);
    };

    Drive laid, installed;
    std::vector<RunCall> installing, removing;
    std::set<std::u16string> written;
    RunCase("the clean pair", [&] {
        LayInstallation(rights, release.release);
        laid = Take();
        installing = CallsOf(Install);
        installed = Take();
        written = Missing(installed, laid);
        ASSERT_FALSE(written.empty()) << "the clean installer writes its link";
        EXPECT_EQ(Missing(laid, installed), earlierHere)
            << "the clean installer takes the earlier link";
        beforeRemoval();
        installed = Take();
        removing = CallsOf(Remove);
        Drive cleaned = laid;
        for (const auto& path : earlierHere) cleaned.erase(path);
        if (release.deletedBeforeRemoval) cleaned.erase(relinfo);
        EXPECT_EQ(Differences(Take(), cleaned), "") << "a clean pair leaves no link of its own";
    });

    for (const RunCall& call : installing) {
        RunCase("installer, " + call.api + " #" + std::to_string(call.nth), [&] {
            LayInstallation(rights, release.release);
            sim::FailCall(call.api, call.nth);
            EXPECT_EQ(Install(), 0);
            const Drive after = Take();
            std::set<std::u16string> changed = Missing(after, laid), gone = Missing(laid, after);
            for (const auto& path : gone)
                EXPECT_TRUE(earlier.count(path)) << "not this installation's: " << sim::Utf8(path);
            for (const auto& path : changed) {
                EXPECT_TRUE(IsBelow(path, programs)) << sim::Utf8(path);
                EXPECT_TRUE(written.count(path)) << "not the clean run's: " << sim::Utf8(path);
            }
            // The remover after it (the failure was of one call, which is past) takes
            // nothing else away. A product folder the installer made before a folder
            // below it failed may stay: pruning starts at the deepest folder.
            beforeRemoval();
            EXPECT_EQ(Remove(), 0);
            const Drive removed = Take();
            for (const auto& path : Missing(laid, removed))
                EXPECT_TRUE(earlier.count(path) ||
                            (release.deletedBeforeRemoval && path == relinfo))
                    << "not this installation's: " << sim::Utf8(path);
            for (const auto& path : Missing(removed, laid))
                EXPECT_TRUE(
                    written.count(path) &&
                    (!removed.at(path) || (release.deletedBeforeRemoval && OpensNothing(path))))
                    << sim::Utf8(path);
        });
    }
    for (const RunCall& call : removing) {
        RunCase("remover, " + call.api + " #" + std::to_string(call.nth), [&] {
            LayInstallation(rights, release.release);
            Install();
            beforeRemoval();
            sim::FailCall(call.api, call.nth);
            EXPECT_EQ(Remove(), 0);
            const Drive after = Take();
            EXPECT_TRUE(Missing(after, installed).empty()) << Listed(Missing(after, installed));
            for (const auto& path : Missing(installed, after))
                EXPECT_TRUE(written.count(path) || earlier.count(path))
                    << "not this installation's: " << sim::Utf8(path);
        });
    }
}

struct SweepParam {
    const char* name;
    Rights rights;
    SweepCase release;
};

void PrintTo(const SweepParam& c, std::ostream* out) { *out << c.name; }

class HelpShortcutPairSweepOf : public HelpShortcutPairSweep,
                                public ::testing::WithParamInterface<SweepParam> {};

TEST_P(HelpShortcutPairSweepOf, EveryFailingCallLeavesThePairClosed) {
    Sweep(GetParam().rights, GetParam().release);
}

const SweepCase kFolderAndRevision{
    "folder name and revision",
    R"(<r startMenuFolderName="Acme\Works" startMenuShortcutAppendRevision="18.2"/>)", false};
// Trimmed alike on both sides.
const SweepCase kTrimmedFolder{"folder name ending in a dot and a blank, no revision",
                               R"(<r startMenuFolderName="Acme Inc. "/>)", false};
// The remover's search alone.
const SweepCase kDeleted{
    "the release information deleted before the removal",
    R"(<r startMenuFolderName="Acme\Works" startMenuShortcutAppendRevision="18.2"/>)", true};

INSTANTIATE_TEST_SUITE_P(
    ReleasesAndRights, HelpShortcutPairSweepOf,
    ::testing::Values(
        SweepParam{"ElevatedFolderAndRevision", Rights::ElevatedAdministrator, kFolderAndRevision},
        SweepParam{"ElevatedTrimmedFolder", Rights::ElevatedAdministrator, kTrimmedFolder},
        SweepParam{"ElevatedReleaseDeleted", Rights::ElevatedAdministrator, kDeleted},
        SweepParam{"StandardUserFolderAndRevision", Rights::StandardUser, kFolderAndRevision},
        SweepParam{"StandardUserTrimmedFolder", Rights::StandardUser, kTrimmedFolder},
        SweepParam{"StandardUserReleaseDeleted", Rights::StandardUser, kDeleted}),
    PrintedName());

}  // namespace
