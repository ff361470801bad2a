// Start Menu links deleted and their folders pruned in the Programs folder the library picks:
// the path compositions, the pairing with the links the installer side writes, and the texts
// that must never lead the removal out of the Programs folder.
#include <algorithm>
#include <functional>

#include "shortcut_fixture.h"
#include "composition_cases.h"
#include "InstallSupport/shortcuts.h"

namespace {

class ShortcutRemoval : public ShortcutTest {
protected:
    std::vector<WideString> Leftovers() const override {
        return {Product(), TEXT("Help"), TEXT("N R.lnk"), TEXT("N .lnk"), TEXT("N.lnk")};
    }

    WideString Help() const { return Programs() + HelpSubfolder(); }
    void Lay(const WideString& path) { testbed::WriteBytes(path, "L"); }
};

using Deletion = int (*)(const WCHAR* subfolder, const WCHAR* name);

int WithSuffixR(const WCHAR* subfolder, const WCHAR* name) {
    return DeleteProgramsShortcut(subfolder, name, TEXT("R"));
}
int WithEmptySuffix(const WCHAR* subfolder, const WCHAR* name) {
    return DeleteProgramsShortcut(subfolder, name, TEXT(""));
}

struct DeletionCase {
    const char* description;
    Deletion deletion;
    std::string installationFile;  // relinfo.xml of the installation
    std::string localFile;         // relinfo.xml beside the program
    std::vector<WideString> gone;  // names in the Help folder the deletion takes
};

// Every case lays the same links; each deletion takes exactly the ones it composes.
TEST_F(ShortcutRemoval, EachVariantDeletesTheLinkItComposesAndNoOther) {
    const std::vector<WideString> laid = {TEXT("N.lnk"),      TEXT("N .lnk"),   TEXT("N R.lnk"),
                                          TEXT("N 18.1.lnk"), TEXT("N R2.lnk"), TEXT("N L3.lnk"),
                                          TEXT("N R .lnk")};
    const std::string revisionR2 = R"(<r startMenuShortcutAppendRevision="R2"/>)";
    const std::string revisionL3 = R"(<r startMenuShortcutAppendRevision="L3"/>)";
    const std::string noRevision = R"(<r startMenuFolderName="F"/>)";
    const DeletionCase cases[] = {
        {"a suffix", WithSuffixR, "", "", {TEXT("N R.lnk")}},
        {"the empty suffix: no blank", WithEmptySuffix, "", "", {TEXT("N.lnk")}},
        {"without revision",
         DeleteProgramsShortcutWithoutRevision,
         revisionR2,
         "",
         {TEXT("N.lnk")}},
        {"the literal revision",
         DeleteProgramsShortcutWithLiteralRevision,
         revisionR2,
         "",
         {TEXT("N 18.1.lnk")}},
        {"the installation's revision",
         DeleteProgramsShortcutWithRevision,
         revisionR2,
         revisionL3,
         {TEXT("N R2.lnk")}},
        {"the local revision",
         DeleteProgramsShortcutWithLocalRevision,
         revisionR2,
         revisionL3,
         {TEXT("N L3.lnk")}},
        // The installer writes a link of no revision with a blank before ".lnk": both forms go.
        {"no installation revision",
         DeleteProgramsShortcutWithRevision,
         noRevision,
         revisionL3,
         {TEXT("N.lnk"), TEXT("N .lnk")}},
        {"no local revision",
         DeleteProgramsShortcutWithLocalRevision,
         revisionR2,
         noRevision,
         {TEXT("N.lnk"), TEXT("N .lnk")}},
        {"no release information at all",
         DeleteProgramsShortcutWithRevision,
         "",
         "",
         {TEXT("N.lnk"), TEXT("N .lnk")}},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            if (!c.installationFile.empty()) WriteInstallationFile(c.installationFile);
            if (!c.localFile.empty()) testbed::WriteBytes(LocalFile(), c.localFile);
            for (const auto& name : laid) Lay(Help() + name);

            EXPECT_EQ(c.deletion(HelpSubfolder().c_str(), TEXT("N")), 0);
            std::vector<WideString> left;
            for (const auto& name : laid)
                if (std::find(c.gone.begin(), c.gone.end(), name) == c.gone.end())
                    left.push_back(name);
            std::sort(left.begin(), left.end());
            EXPECT_EQ(testbed::List(Help()), left);
        });
    }
}

TEST_F(ShortcutRemoval, TheLinkPathIsSubfolderBackslashNameAndTheSuffixAfterABlank) {
    for (const auto& c : CompositionCases()) {
        RunCase(c.description, [&] {
            Lay(Programs() + c.link);
            EXPECT_EQ(DeleteProgramsShortcut(c.subfolder, c.name, c.suffix), 0);
            EXPECT_FALSE(testbed::Exists(Programs() + c.link));
            // A second time there is nothing to delete, and that is no error either.
            EXPECT_EQ(DeleteProgramsShortcut(c.subfolder, c.name, c.suffix), 0);
        });
    }
}

// What the installer side writes, this side takes away again, revision or none.
TEST_F(ShortcutRemoval, ALinkTheInstallerWroteIsDeletedWithOrWithoutARevision) {
    for (const char* file : {R"(<r startMenuShortcutAppendRevision="18.2"/>)", "<r/>"}) {
        RunCase(file, [&] {
            WriteInstallationFile(file);
            WideString subfolder = HelpSubfolder();
            EXPECT_EQ(AddProgramsShortcutWithRevision(TEXT("C:\\Viewer\\"), TEXT("v.exe"), nullptr,
                                                      TEXT("C:\\Viewer\\v.ico"), TEXT("C:\\"),
                                                      subfolder.c_str(), TEXT("N"), TEXT("d"),
                                                      SW_SHOWNORMAL),
                      0);
            ASSERT_EQ(testbed::List(Help()).size(), 1u);
            EXPECT_EQ(DeleteProgramsShortcutWithRevision(subfolder.c_str(), TEXT("N")), 0);
            EXPECT_EQ(testbed::List(Help()), std::vector<WideString>{});
            EXPECT_EQ(RemoveProgramsPathIfEmpty(subfolder.c_str()), 0);
            EXPECT_EQ(RemoveProgramsFolderIfEmpty(Product().c_str()), 0);
            EXPECT_FALSE(testbed::Exists(Programs() + TEXT("\\") + Product()));
        });
    }
}

TEST_F(ShortcutRemoval, TheHelpFolderThenTheProductFolderGoWhenNothingIsListedInThem) {
    WideString product = Programs() + TEXT("\\") + Product();
    testbed::MakeDirectories(Help());
    Lay(product + TEXT("\\Other.lnk"));
    // The product folder still lists a link: it stays; Help goes.
    EXPECT_EQ(RemoveProgramsPathIfEmpty(HelpSubfolder().c_str()), 0);
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(Product().c_str()), 0);
    EXPECT_EQ(testbed::Tree(product), std::vector<WideString>{TEXT("Other.lnk")});

    // A visible file keeps Help; the product folder lists nothing but still holds Help.
    testbed::Remove(product + TEXT("\\Other.lnk"));
    Lay(Help() + TEXT("readme.txt"));
    EXPECT_EQ(RemoveProgramsPathIfEmpty(HelpSubfolder().c_str()), 0);
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(Product().c_str()), 0);
    EXPECT_EQ(testbed::Tree(product),
              (std::vector<WideString>{TEXT("Help"), TEXT("Help\\readme.txt")}));

    testbed::Remove(Help() + TEXT("readme.txt"));
    EXPECT_EQ(RemoveProgramsPathIfEmpty(HelpSubfolder().c_str()), 0);
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(Product().c_str()), 0);
    EXPECT_FALSE(testbed::Exists(product));
}

// With no folder name the relative path is "\" "" "\Help\": the Help folder right below the
// Programs folder goes, and the Programs folder itself is never a candidate.
TEST_F(ShortcutRemoval, WithoutAFolderNameOnlyTheHelpFolderBelowTheProgramsFolderGoes) {
    auto before = testbed::Tree(Programs());
    testbed::MakeDirectories(Programs() + TEXT("\\Help"));
    EXPECT_EQ(RemoveProgramsPathIfEmpty(TEXT("\\\\Help\\")), 0);
    EXPECT_FALSE(testbed::Exists(Programs() + TEXT("\\Help")));
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(TEXT("")), 0);
    EXPECT_EQ(RemoveProgramsPathIfEmpty(TEXT("")), 0);
    EXPECT_EQ(RemoveProgramsPathIfEmpty(TEXT("\\")), 0);
    EXPECT_EQ(RemoveProgramsFolderIfEmpty(TEXT("\\")), 0);
    EXPECT_TRUE(testbed::IsDirectory(Programs()));
    EXPECT_EQ(testbed::Tree(Programs()), before);
}

struct NestedCase {
    const char* description;
    std::vector<WideString> folders;  // laid below the product folder's parent, "Suite"
    std::vector<WideString> files;
    std::vector<WideString> left;  // in "Suite" afterwards; none: "Suite" is gone
    bool suiteLeft;
};

// A folder name of several components: its folders go deepest first, each only once the one
// below it went, and never the Programs folder.
TEST_F(ShortcutRemoval, AFolderNameOfSeveralComponentsIsPrunedFromTheDeepestUp) {
    const WideString suite = Programs() + TEXT("\\") + Product();
    const WideString name = Product() + TEXT("\\Suite 18");
    const NestedCase cases[] = {
        {"both empty", {TEXT("Suite 18")}, {}, {}, false},
        {"another product beside it",
         {TEXT("Suite 18"), TEXT("Suite 19")},
         {},
         {TEXT("Suite 19")},
         true},
        {"a link beside it", {TEXT("Suite 18")}, {TEXT("Readme.lnk")}, {TEXT("Readme.lnk")}, true},
        {"a link in it",
         {TEXT("Suite 18")},
         {TEXT("Suite 18\\a.lnk")},
         {TEXT("Suite 18"), TEXT("Suite 18\\a.lnk")},
         true},
        // Nothing was removed below, so the empty parent is none of this removal's business.
        {"the product folder missing", {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            testbed::MakeDirectories(suite);
            for (const auto& folder : c.folders)
                testbed::MakeDirectories(suite + TEXT("\\") + folder);
            for (const auto& file : c.files) Lay(suite + TEXT("\\") + file);
            EXPECT_EQ(RemoveProgramsFolderIfEmpty(name.c_str()), 0);
            EXPECT_EQ(testbed::Exists(suite), c.suiteLeft);
            EXPECT_EQ(testbed::Tree(suite), c.left);
            EXPECT_TRUE(testbed::IsDirectory(Programs()));
        });
    }
}

struct EscapeCase {
    const char* description;
    std::function<int()> removal;
    WideString target;  // where the texts would lead: an empty folder, or a link
    bool link;
};

// Each case lays, outside the Programs folder, exactly what its texts would remove there if
// they were followed: an empty folder, or a link. It all stays.
TEST_F(ShortcutRemoval, TextsThatTryToLeaveTheProgramsFolderRemoveNothingOutsideIt) {
    WideString startMenu = Programs();
    StripLastComponent(startMenu.data());
    startMenu.resize(WideString(startMenu.c_str()).size() - 1);  // no trailing backslash
    const WideString sibling = Programs() + TEXT("Escaped");     // ...\Start Menu\ProgramsEscaped
    const WideString beside = startMenu + TEXT("\\Escaped");     // ...\Start Menu\Escaped
    auto path = [](const WCHAR* relativePath) {
        return [relativePath] { return RemoveProgramsPathIfEmpty(relativePath); };
    };
    auto folder = [](const WCHAR* name) {
        return [name] { return RemoveProgramsFolderIfEmpty(name); };
    };
    auto link = [](const WCHAR* subfolder, const WCHAR* name, const WCHAR* suffix) {
        return [=] { return DeleteProgramsShortcut(subfolder, name, suffix); };
    };
    const EscapeCase cases[] = {
        {"path without a leading separator", path(TEXT("Escaped")), sibling, false},
        {"path with a parent", path(TEXT("\\..\\Escaped\\")), beside, false},
        {"path with a parent and a blank", path(TEXT("\\.. \\Escaped")), beside, false},
        {"path climbing past a folder", path(TEXT("\\x\\..\\..\\Escaped")), beside, false},
        {"path with forward slashes", path(TEXT("\\x/../../Escaped")), beside, false},
        {"folder name with a parent", folder(TEXT("..\\Escaped")), beside, false},
        {"folder name with a parent, dots and blanks", folder(TEXT(".. .\\Escaped")), beside,
         false},
        {"folder name into a sibling", folder(TEXT("..\\ProgramsEscaped")), sibling, false},
        {"folder name climbing past a folder", folder(TEXT("x\\..\\..\\Escaped")), beside, false},
        {"folder name with forward slashes", folder(TEXT("x/../../Escaped")), beside, false},
        {"subfolder without a leading separator", link(TEXT("Escaped"), TEXT("N"), TEXT("R")),
         sibling + TEXT("\\N R.lnk"), true},
        {"subfolder with a parent", link(TEXT("\\..\\Escaped"), TEXT("N"), TEXT("R")),
         beside + TEXT("\\N R.lnk"), true},
        {"subfolder with a parent, no suffix", link(TEXT("\\..\\Escaped"), TEXT("N"), TEXT("")),
         beside + TEXT("\\N.lnk"), true},
        {"name with parents", link(TEXT("\\x"), TEXT("..\\..\\Escaped\\N"), TEXT("R")),
         beside + TEXT("\\N R.lnk"), true},
        {"suffix with parents",
         link(TEXT("\\Escaped"), TEXT("N"), TEXT("x\\..\\..\\..\\Escaped\\N R")),
         beside + TEXT("\\N R.lnk"), true},
        {"subfolder with forward slashes", link(TEXT("\\x/../../Escaped"), TEXT("N"), TEXT("R")),
         beside + TEXT("\\N R.lnk"), true},
    };
    // The Start Menu outlives a case on Windows, and these folders lie outside what the
    // fixture removes.
    auto removeEscaped = [&] {
        testbed::Remove(sibling);
        testbed::Remove(beside);
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            removeEscaped();
            if (c.link) {
                Lay(c.target);
            } else {
                testbed::MakeDirectories(c.target);
            }
            auto tree = testbed::Tree(startMenu);
            EXPECT_EQ(c.removal(), 0);
            EXPECT_TRUE(testbed::Exists(c.target));
            EXPECT_EQ(testbed::Tree(startMenu), tree);
            removeEscaped();
        });
    }
}

}  // namespace
