// Deleting a link file and removing a folder when the shell lists nothing in it, on the
// machine at hand. The same table runs against the simulation and against Windows (Wine),
// so that the simulation's shell cannot drift from the real one.
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupport/shortcuts.h"
#include "testbed.h"

namespace {

using testbed::Scratch;

class FolderRemoval : public PlatformTest {};

// One file a case puts in the folder; attributes 0 leaves them as created.
struct Content {
    const WCHAR* name;
    bool directory;
    DWORD attributes;
};

struct FolderCase {
    const char* description;
    std::vector<Content> contents;
    int result;    // of RemoveFolderIfEmpty
    bool removed;  // the folder is gone afterwards
};

void Lay(const WideString& folder, const Content& content) {
    WideString path = folder + TEXT("\\") + content.name;
    if (content.directory) {
        testbed::MakeDirectories(path);
    } else {
        testbed::WriteBytes(path, "x");
    }
    if (content.attributes) {
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), content.attributes));
        // Both kept, also hidden and system together.
        EXPECT_EQ(GetFileAttributesW(path.c_str()) & content.attributes, content.attributes);
    }
}

TEST_F(FolderRemoval, TheShellsListingDecidesAndOnlyAnEmptyDirectoryGoes) {
    const FolderCase cases[] = {
        {"nothing", {}, 0, true},
        {"a visible file", {{TEXT("readme.txt"), false, 0}}, ERROR_FILE_EXISTS, false},
        {"a link", {{TEXT("TALVO Help 18.1.lnk"), false, 0}}, ERROR_FILE_EXISTS, false},
        {"a system file",
         {{TEXT("s.dat"), false, FILE_ATTRIBUTE_SYSTEM}},
         ERROR_FILE_EXISTS,
         false},
        {"a read-only file",
         {{TEXT("r.txt"), false, FILE_ATTRIBUTE_READONLY}},
         ERROR_FILE_EXISTS,
         false},
        // Not listed: the removal is attempted and fails, since the directory is not empty.
        {"a hidden file", {{TEXT("h.txt"), false, FILE_ATTRIBUTE_HIDDEN}}, 0, false},
        {"a hidden system file",
         {{TEXT("desktop.ini"), false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}},
         0,
         false},
        {"only a subfolder", {{TEXT("Help"), true, 0}}, 0, false},
        {"a subfolder holding a file",
         {{TEXT("Help"), true, 0}, {TEXT("Help\\a.lnk"), false, 0}},
         0,
         false},
        {"a hidden file beside a visible one",
         {{TEXT("h.txt"), false, FILE_ATTRIBUTE_HIDDEN}, {TEXT("v.txt"), false, 0}},
         ERROR_FILE_EXISTS,
         false},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            WideString folder = Scratch() + TEXT("\\Product");
            testbed::MakeDirectories(folder);
            for (const auto& content : c.contents) Lay(folder, content);

            EXPECT_EQ(RemoveFolderIfEmpty(folder.c_str()), c.result);
            EXPECT_EQ(testbed::Exists(folder), !c.removed);
            // Whatever the verdict, what the folder held is untouched.
            for (const auto& content : c.contents)
                EXPECT_TRUE(testbed::Exists(folder + TEXT("\\") + content.name));
        });
    }
}

// What the internal removal says happened, which its callers go by instead of looking at the
// disk again: a removal that failed is not one that succeeded, nor a folder the shell
// refused to list one it found empty.
TEST_F(FolderRemoval, TheOutcomeSaysWhatHappenedToTheFolder) {
    struct OutcomeCase {
        const char* description;
        const WCHAR* path;  // below the scratch folder
        std::vector<Content> contents;
        FolderOutcome outcome;
        int listingFailure;
    };
    const OutcomeCase cases[] = {
        {"empty", TEXT("\\Product"), {}, FolderOutcome::Removed, 0},
        {"a visible file",
         TEXT("\\Product"),
         {{TEXT("v.txt"), false, 0}},
         FolderOutcome::NotEmpty,
         0},
        // Not listed, so the removal is attempted, and fails.
        {"a hidden file",
         TEXT("\\Product"),
         {{TEXT("h.txt"), false, FILE_ATTRIBUTE_HIDDEN}},
         FolderOutcome::RemovalFailed,
         0},
        {"only a subfolder",
         TEXT("\\Product"),
         {{TEXT("Help"), true, 0}},
         FolderOutcome::RemovalFailed,
         0},
        {"missing", TEXT("\\Missing"), {}, FolderOutcome::Missing, 0},
        {"a doubled separator, which the shell does not parse",
         TEXT("\\\\Product"),
         {},
         FolderOutcome::Unlisted,
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            const WideString folder = Scratch() + TEXT("\\Product");
            testbed::MakeDirectories(folder);
            for (const auto& content : c.contents) Lay(folder, content);

            OperationRun silent;
            const auto removal = RemoveFolderIfShellEmpty(silent, (Scratch() + c.path).c_str());
            EXPECT_EQ(removal.outcome, c.outcome);
            EXPECT_EQ(removal.listingFailure, c.listingFailure);
            EXPECT_EQ(testbed::Exists(folder), c.outcome != FolderOutcome::Removed);
        });
    }
}

// A dotfile is an ordinary file to Windows. Wine maps Unix dotfiles to hidden files, so there
// the shell does not list one: the verdict follows the attribute the platform reports.
TEST_F(FolderRemoval, ADotfileCountsAsTheHiddenAttributeTheFileHasSays) {
    WideString folder = Scratch() + TEXT("\\Product");
    WideString dotfile = folder + TEXT("\\.directory");
    testbed::WriteBytes(dotfile, "x");
    DWORD attributes = GetFileAttributesW(dotfile.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    bool hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    EXPECT_EQ(RemoveFolderIfEmpty(folder.c_str()), hidden ? 0 : ERROR_FILE_EXISTS);
    EXPECT_TRUE(testbed::Exists(dotfile));
}

struct PathFormCase {
    const char* description;
    const WCHAR* path;  // below the scratch folder, which each case has afresh
    int result;
    bool removed;
};

TEST_F(FolderRemoval, ThePathIsTakenAsTheShellParsesIt) {
    const PathFormCase cases[] = {
        {"plain", TEXT("\\Product"), 0, true},
        {"with a trailing backslash", TEXT("\\Product\\"), 0, true},
        {"in other letter case", TEXT("\\PRODUCT"), 0, true},
        {"missing", TEXT("\\Missing"), E_FAIL, false},
        {"missing, with a trailing backslash", TEXT("\\Missing\\"), E_FAIL, false},
        // The shell refuses to parse an empty component, where the file functions take a
        // doubled separator as one: such a path exists but is never listed.
        {"with a doubled separator", TEXT("\\\\Product"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         false},
        // A file is parsed, but has no folder to bind to.
        {"a file", TEXT("\\file.txt"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), false},
        // A last component loses its trailing blanks and dots, to the file functions and to
        // the shell's parsing alike (measured under Wine).
        {"with a trailing blank", TEXT("\\Product "), 0, true},
        {"with a trailing dot and blank", TEXT("\\Product. "), 0, true},
        // Before a separator the blank stays: a folder "Product " that is not there.
        {"with a trailing blank and backslash", TEXT("\\Product \\"), E_FAIL, false},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            const WideString folder = Scratch() + TEXT("\\Product");
            const WideString file = Scratch() + TEXT("\\file.txt");
            testbed::MakeDirectories(folder);
            testbed::WriteBytes(file, "x");
            EXPECT_EQ(RemoveFolderIfEmpty((Scratch() + c.path).c_str()), c.result);
            EXPECT_EQ(testbed::Exists(folder), !c.removed);
            EXPECT_TRUE(testbed::Exists(file));
        });
    }
}

// Windows' path normalisation: a last component loses its trailing dots and blanks, one
// followed by a separator its last dot only, and a blank before a separator stays.
TEST_F(FolderRemoval, TrailingDotsAndBlanksGoFromTheLastComponentOnly) {
    for (const WCHAR* name : {TEXT("Acme "), TEXT("Dots. ."), TEXT("Inc.\\"), TEXT("Works \\")}) {
        WideString path = Scratch() + TEXT("\\") + name;
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << testbed::Narrow(name);
    }
    EXPECT_EQ(testbed::List(Scratch()),
              (std::vector<WideString>{TEXT("Acme"), TEXT("Dots"), TEXT("Inc"), TEXT("Works ")}));
    EXPECT_TRUE(PathFileExistsW((Scratch() + TEXT("\\Works \\")).c_str()));
    EXPECT_FALSE(PathFileExistsW((Scratch() + TEXT("\\Acme \\")).c_str()));
    EXPECT_TRUE(PathFileExistsW((Scratch() + TEXT("\\Acme  . ")).c_str()));
    // Named with the separator that keeps its blank: the runtime's recursive removal of the
    // scratch folder would not find it by its listed name.
    EXPECT_TRUE(RemoveDirectoryW((Scratch() + TEXT("\\Works \\")).c_str()));
    EXPECT_FALSE(testbed::Exists(Scratch() + TEXT("\\Works \\")));
}

TEST_F(FolderRemoval, ANestedFolderGoesOnlyOnceItsOwnFolderHasGone) {
    const WideString product = Scratch() + TEXT("\\Product");
    const WideString help = product + TEXT("\\Help\\");
    testbed::MakeDirectories(help);
    EXPECT_EQ(RemoveFolderIfEmpty(product.c_str()), 0);  // attempted: Help is still there
    EXPECT_TRUE(testbed::IsDirectory(product));
    EXPECT_EQ(RemoveFolderIfEmpty(help.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(help));
    EXPECT_EQ(RemoveFolderIfEmpty(product.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(product));
    EXPECT_EQ(RemoveFolderIfEmpty(product.c_str()), E_FAIL);
}

struct DeleteCase {
    const char* description;
    const WCHAR* path;  // below the scratch folder, which each case has afresh
    int result;
};

TEST_F(FolderRemoval, DeleteLinkFileDeletesTheFileAndReportsWhetherAnythingWent) {
    const DeleteCase cases[] = {
        {"the file", TEXT("\\Product\\Help\\TALVO Help 18.1.lnk"), 0},
        {"with the doubled separator of a composed link path",
         TEXT("\\Product\\Help\\\\TALVO Help 18.1.lnk"), 0},
        {"in other letter case", TEXT("\\Product\\Help\\talvo help 18.1.LNK"), 0},
        {"another name", TEXT("\\Product\\Help\\TALVO Help.lnk"), E_FAIL},
        {"a missing folder", TEXT("\\Missing\\TALVO Help 18.1.lnk"), E_FAIL},
        {"the folder, not a file", TEXT("\\Product\\Help"), E_FAIL},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            const WideString folder = Scratch() + TEXT("\\Product\\Help");
            const WideString link = folder + TEXT("\\TALVO Help 18.1.lnk");
            testbed::WriteBytes(link, "L");
            EXPECT_EQ(DeleteLinkFile((Scratch() + c.path).c_str()), c.result);
            EXPECT_EQ(testbed::Exists(link), c.result != 0);
            EXPECT_TRUE(testbed::IsDirectory(folder));
        });
    }
}

}  // namespace
