// The release information reached through a link. Each component on its way is looked at
// before the open, so that nothing is even opened through a link; and should the file be
// changed into one between that look and the open, what decides is the opened handle, its own
// attributes and where it lies, so nothing that the link leads to is read.
#include <string>
#include <vector>

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "help_shortcut/install_help_shortcut.h"
#include "release_fixture.h"
#include "simulated/machine.h"
#include "simulated/tokens.h"

namespace {

using sim::notices::DebugOutput;

const std::u16string kPrograms = sim::shell::kCommonPrograms;

class ReleaseFileSwap : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
        sim::fs::Write(kVictim + u"\\relinfo.xml",
                       R"(<r startMenuFolderName="Victim" startMenuShortcutAppendRevision="6"/>)");
    }
    // Runs the installer with the change made right before its first open, that of the
    // release information's first read: the lines it says.
    template <class Change>
    std::vector<std::u16string> InstallAfter(Change change) {
        sim::BeforeCall("CreateFileW", sim::Calls("CreateFileW") + 1, change);
        const std::size_t before = DebugOutput().size();
        EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, nullptr, 1), 0);
        return {DebugOutput().begin() + static_cast<long>(before), DebugOutput().end()};
    }
    static bool Says(const std::vector<std::u16string>& lines, const std::u16string& text) {
        for (const auto& line : lines)
            if (line.find(text) != std::u16string::npos) return true;
        return false;
    }
    const std::u16string kVictim = u"C:\\victim";
};

// A junction on the way to a file that another process holds: the look at the way refuses it
// before any open, so the program neither waits for the holder nor takes the file for an
// unreadable one; it acts as without release information.
TEST_F(ReleaseFileSwap, AJunctionOnTheWayIsRefusedBeforeAnythingIsOpenedThroughIt) {
    const std::u16string commonfiles = Root() + u"\\commonfiles";
    sim::fs::Write(kVictim + u"\\globalsettings\\relinfo.xml",
                   R"(<r startMenuFolderName="Victim" startMenuShortcutAppendRevision="6"/>)");
    ASSERT_TRUE(sim::fs::Remove(commonfiles));
    ASSERT_TRUE(sim::fs::MakeLink(commonfiles, kVictim, true));
    const std::u16string held = kVictim + u"\\globalsettings\\relinfo.xml";
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::size_t before = DebugOutput().size();
    EXPECT_EQ(AddHelpShortcutMain(nullptr, nullptr, nullptr, 1), 0);
    const std::vector<std::u16string> lines(DebugOutput().begin() + static_cast<long>(before),
                                            DebugOutput().end());
    CloseHandle(holder);
    EXPECT_TRUE(Says(lines, u"is not read through a reparse point"));
    EXPECT_FALSE(Says(lines, u"held by another process"));
    EXPECT_TRUE(sim::fs::Exists(kPrograms + u"\\Help\\TALVO Help .lnk"));
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Victim"));
}

// The file itself made a link: the handle, opened as the link itself, shows a reparse point.
TEST_F(ReleaseFileSwap, AFileMadeALinkIsNotRead) {
    const std::u16string file = InstallationFile();
    const auto lines = InstallAfter([&] {
        sim::fs::Remove(file);
        sim::fs::MakeLink(file, kVictim + u"\\relinfo.xml", false);
    });
    EXPECT_TRUE(Says(lines, u"is not read through a reparse point"));
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Victim"));
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Acme"));
}

// A folder on its way made a junction: the handle is the victim's file, which is no reparse
// point, but it lies elsewhere than its path says.
TEST_F(ReleaseFileSwap, AFolderMadeAJunctionOnItsWayIsNotReadThrough) {
    const std::u16string settings = Root() + u"\\commonfiles\\globalsettings";
    const auto lines = InstallAfter([&] {
        sim::fs::Remove(settings);
        sim::fs::MakeLink(settings, kVictim, true);
    });
    EXPECT_TRUE(Says(lines, u"is not read through a reparse point"));
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Victim"));
    EXPECT_FALSE(sim::fs::Exists(kPrograms + u"\\Acme"));
}

// A file refused for the way to it is not a missing one, though the program acts alike on
// both: each is said as what it is, and both give the empty values.
TEST_F(ReleaseFileSwap, ARefusedFileIsToldApartFromAMissingOne) {
    struct StateCase {
        const char* description;
        void (*arrange)(const std::u16string& root, const std::u16string& victim);
        ReleaseInformation state;
    };
    const StateCase cases[] = {
        {"no file",
         [](const std::u16string& root, const std::u16string&) {
             ASSERT_TRUE(sim::fs::Remove(root + u"\\commonfiles\\globalsettings\\relinfo.xml"));
         },
         ReleaseInformation::Missing},
        {"a junction on its way",
         [](const std::u16string& root, const std::u16string& victim) {
             ASSERT_TRUE(sim::fs::Remove(root + u"\\commonfiles"));
             ASSERT_TRUE(sim::fs::MakeLink(root + u"\\commonfiles", victim, true));
         },
         ReleaseInformation::ReparsePoint},
        {"the file read", [](const std::u16string&, const std::u16string&) {},
         ReleaseInformation::Present},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            c.arrange(Root(), kVictim);
            ProgramRun run(u"T");
            const ReleaseValues values = ReadTracedReleaseValues(run, Root().c_str());
            EXPECT_EQ(values.state, c.state);
            ASSERT_TRUE(values.folder && values.revision);
            const bool read = c.state == ReleaseInformation::Present;
            EXPECT_EQ(std::u16string(values.folder.get()), read ? u"Acme" : u"");
            EXPECT_EQ(std::u16string(values.revision.get()), read ? u"18.2" : u"");
        });
    }
}

}  // namespace
