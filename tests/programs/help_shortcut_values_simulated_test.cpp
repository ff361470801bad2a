// How the two programs take their installation and its release information where only the
// simulation can change them under way: a value that changes between its query and its fill
// is asked for again, one that never settles is acted on not at all, and without the
// program's own path there is no installation to act for.
#include "program_runs.h"
#include "shortcut_fixture.h"
#include "simulated/machine.h"

namespace {

class HelpShortcutValues : public ShortcutTest {
protected:
    static std::string Release(const std::string& folder) {
        return "<r startMenuFolderName=\"" + folder + "\" startMenuShortcutAppendRevision=\"R\"/>";
    }
    std::u16string Link(const std::u16string& folder) const {
        return Programs() + u"\\" + folder + u"\\Help\\TALVO Help R.lnk";
    }
    std::vector<WideString> Leftovers() const override {
        return {u"Short", u"Much longer", u"Help"};
    }
};

// The file is replaced right before the fill of the folder name (the fifth open: the file
// is judged first, then queried, and each read opens it and the installation root): the fill
// reports another capacity than the buffer's, and the name is asked for again, from the file
// as it now is.
TEST_F(HelpShortcutValues, AValueThatChangesBeforeItsFillIsAskedForAgain) {
    for (const char* after : {"Much longer", "Short"}) {
        RunCase(after, [&] {
            const std::string before = std::string(after) == "Short" ? "Much longer" : "Short";
            WriteInstallationFile(Release(before));
            sim::BeforeCall("CreateFileW", sim::Calls("CreateFileW") + 5,
                            [this, after] { WriteInstallationFile(Release(after)); });
            EXPECT_EQ(Install(), 0);
            EXPECT_TRUE(sim::fs::Exists(Link(sim::Utf16(after))));
            EXPECT_FALSE(sim::fs::Exists(Programs() + u"\\" + sim::Utf16(before)));

            // The remover, the same way, reads the name that is there at its fill.
            WriteInstallationFile(Release(before));
            sim::BeforeCall("CreateFileW", sim::Calls("CreateFileW") + 5,
                            [this, after] { WriteInstallationFile(Release(after)); });
            EXPECT_EQ(Remove(), 0);
            EXPECT_FALSE(sim::fs::Exists(Programs() + u"\\" + sim::Utf16(after)));
        });
    }
}

// A file that changes at every open never settles: the installer writes nothing, and the
// remover composes nothing, its search alone finding the link by its target.
TEST_F(HelpShortcutValues, AValueThatNeverSettlesIsNotActedOn) {
    WriteInstallationFile(Release("Short"));
    EXPECT_EQ(Install(), 0);
    ASSERT_TRUE(sim::fs::Exists(Link(u"Short")));
    std::string folder = "Short";
    sim::BeforeCall("CreateFileW", 0, [this, &folder] {
        folder += "x";
        WriteInstallationFile(Release(folder));
    });
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(sim::fs::Exists(Programs() + u"\\Short"));
    EXPECT_EQ(sim::Calls("DeleteFileW"), 2);  // the link found, plain and in quotes
    const auto tree = sim::fs::List(Programs());
    EXPECT_EQ(Install(), 0);
    EXPECT_EQ(sim::fs::List(Programs()), tree);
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
