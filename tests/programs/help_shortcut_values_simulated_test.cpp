// How the two programs take their installation and its release information where only the
// simulation can change them under way: both values come from one read, whatever the file
// becomes, and without the program's own path there is no installation to act for.
#include "program_runs.h"
#include "shortcut_fixture.h"
#include "simulated/machine.h"

namespace {

class HelpShortcutValues : public ShortcutTest {
protected:
    static std::string Release(const std::string& folder) {
        return "<r startMenuFolderName=\"" + folder + "\" startMenuShortcutAppendRevision=\"R\"/>";
    }
    std::vector<WideString> Leftovers() const override { return {u"Short", u"Help"}; }
};

// A file that changes at every open (each version with a folder name and a revision of its
// own) is read once by each program: both values come from that one version, never the folder
// name of one and the revision of another, and the file is not read again.
TEST_F(HelpShortcutValues, BothValuesComeFromTheOneReadOfAFileThatChangesAtEveryOpen) {
    auto release = [](int version) {
        const std::string number = std::to_string(version);
        return "<r startMenuFolderName=\"V" + number + "\" startMenuShortcutAppendRevision=\"" +
               number + "\"/>";
    };
    int version = 0;
    WriteInstallationFile(release(version));
    sim::BeforeCall("CreateFileW", 0, [&] {
        if (sim::fs::Exists(InstallationFile())) WriteInstallationFile(release(++version));
    });
    const int reads = sim::Calls("ReadFile");
    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(sim::Calls("ReadFile") - reads, 1);
    const std::vector<std::u16string> folders = sim::fs::List(Programs());
    std::u16string written;
    for (const std::u16string& name : folders)
        if (name.size() > 1 && name[0] == u'V') written = name;
    ASSERT_FALSE(written.empty()) << "the installer wrote no link";
    EXPECT_EQ(sim::fs::List(Programs() + u"\\" + written + u"\\Help"),
              std::vector<std::u16string>{u"TALVO Help " + written.substr(1) + u".lnk"});

    // The remover reads a later version, whose link is not there: its search takes the one
    // written (its reads of that link are reads too, so they are not counted here), and
    // nothing of it is left.
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(sim::fs::Exists(Programs() + u"\\" + written));
}

// A program path past the room the programs take it into (or none at all) gives no
// installation: neither program looks at the release information or the Programs folder.
TEST_F(HelpShortcutValues, WithoutTheProgramsPathNeitherProgramActs) {
    const std::u16string root = u"C:\\" + std::u16string(520, u'r');
    const std::pair<const char*, int (*)()> programs[] = {{"the installer", Install},
                                                          {"the remover", Remove}};
    for (const auto& [name, program] : programs) {
        RunCase(name, [&, program = program] {
            sim::fs::Write(Programs() + u"\\Help\\TALVO Help .lnk", "another product's");
            sim::SetModulePath(root + u"\\d1\\d2\\d3\\d4\\program.exe");
            sim::fs::Write(root + u"\\commonfiles\\globalsettings\\relinfo.xml", Release("Short"));
            const int opens = sim::Calls("CreateFileW");
            const int folders = sim::Calls("SHGetSpecialFolderPathW");
            EXPECT_EQ(program(), 0);
            EXPECT_EQ(sim::Calls("CreateFileW"), opens);
            EXPECT_EQ(sim::Calls("SHGetSpecialFolderPathW"), folders);
            EXPECT_EQ(sim::fs::Read(Programs() + u"\\Help\\TALVO Help .lnk"), "another product's");
            EXPECT_FALSE(sim::fs::Exists(u"C:\\commonfiles"));
        });
    }
}

}  // namespace
