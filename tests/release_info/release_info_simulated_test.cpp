// The release information lookups where only the simulation can take the machine: program
// paths of every length and depth, files that change under the lookup, failing calls.
#include "release_fixture.h"
#include "simulated/machine.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/strings_paths.h"

namespace {

class ReleaseInfoFaults : public ReleaseInfoTest {};

// Pads the last folder's name with x until the path has exactly the length asked for. The start
// takes 13 characters and the program's name with its separator 6, so 519 gives 513 + 6. The
// length must be at least 20: 19 leaves a doubled separator, and below 6 the unsigned subtraction
// wraps and the loop runs on.
std::u16string ProgramPathOfLength(std::size_t length) {
    std::u16string path = u"C:\\a\\b\\c\\d\\e\\";
    while (path.size() < length - 6) path += u'x';
    return path + u"\\p.exe";
}

TEST_F(ReleaseInfoFaults, AProgramPathOf519CharactersIsWhole) {
    auto path = ProgramPathOfLength(519);
    sim::SetModulePath(path);
    // The longest path that fits: 519 characters and the terminator fill the 520 exactly. The
    // query returns that capacity, the fill returns 0 for success.
    EXPECT_EQ(GetModulePath(nullptr, 0), 520);
    OwnedString text(AllocateString(520));
    EXPECT_EQ(GetModulePath(text.get(), 520), 0);
    EXPECT_EQ(std::u16string(text.get()), path);
}

// A path the 520-character buffer cut short is some other file's path: it counts as
// unavailable, and nothing is read on its account.
TEST_F(ReleaseInfoFaults, AProgramPathThatDoesNotFitIsUnavailable) {
    for (std::size_t length : {520u, 600u}) {
        RunCase("a path of " + std::to_string(length) + " characters", [&] {
            sim::SetModulePath(ProgramPathOfLength(length));
            // A capacity of 1 is room for the terminator alone, which is how an unavailable path
            // is reported. The fill below then succeeds and leaves the empty string.
            EXPECT_EQ(GetModulePath(nullptr, 0), 1);
            EXPECT_EQ(GetInstallRoot(nullptr, 0), 1);
            OwnedString root(AllocateString(1));
            EXPECT_EQ(GetInstallRoot(root.get(), 1), 0);
            EXPECT_EQ(root.get()[0], 0);
            EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(1, std::u16string()));
            EXPECT_EQ(QueryAndFill(GetLocalShortcutRevision), std::make_pair(1, std::u16string()));
            // The lookups have to give up before they open anything; a file found through a
            // shortened path would belong to another installation.
            EXPECT_EQ(sim::Calls("CreateFileW"), 0);
        });
    }
}

TEST_F(ReleaseInfoFaults, AFailingProgramPathIsUnavailable) {
    // The failure has to last through all the lookups below, since each asks for the program's
    // path again.
    sim::FailCall("GetModuleFileNameW");
    EXPECT_EQ(GetModulePath(nullptr, 0), 1);
    EXPECT_EQ(QueryAndFill(GetShortcutRevision), std::make_pair(1, std::u16string()));
    EXPECT_EQ(QueryAndFill(GetLocalShortcutRevision), std::make_pair(1, std::u16string()));
    EXPECT_EQ(sim::Calls("CreateFileW"), 0);
}

struct ShallowCase {
    const char16_t* program;
    const char16_t* root;
};

// The root is what remains after the program's name and four folders are taken off:
// C:\r\a\b\c\d\p.exe leaves C:\r. A shorter path stops at the drive, which keeps its backslash,
// while a folder root has none.
TEST_F(ReleaseInfoFaults, AProgramFewerThanFiveLevelsDownHasTheDriveRootAsRoot) {
    const ShallowCase cases[] = {
        {u"C:\\a\\p.exe", u"C:\\"},
        {u"C:\\p.exe", u"C:\\"},
        {u"C:\\a\\b\\c\\d\\p.exe", u"C:\\"},
        {u"C:\\r\\a\\b\\c\\d\\p.exe", u"C:\\r"},
    };
    for (const auto& c : cases) {
        RunCase(sim::Utf8(c.program), [&] {
            sim::SetModulePath(c.program);
            int capacity = GetInstallRoot(nullptr, 0);
            OwnedString root(AllocateString(static_cast<std::size_t>(capacity)));
            EXPECT_EQ(GetInstallRoot(root.get(), capacity), 0);
            EXPECT_EQ(std::u16string(root.get()), c.root);
        });
    }
    // The file's path then holds a doubled separator, which the platform takes as one.
    sim::SetModulePath(u"C:\\a\\p.exe");
    sim::fs::Write(u"C:\\commonfiles\\globalsettings\\relinfo.xml", R"(startMenuFolderName="S")");
    EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(2, std::u16string(u"S")));
}

// The fill relies on the query's capacity; a file that grew in between is cut to the
// buffer's room (the sanitizers would see a write past it).
TEST_F(ReleaseInfoFaults, AFileThatGrowsBetweenQueryAndFillIsCutToTheBuffer) {
    struct Case {
        const char* before;
        const char* after;
        int queried, filled;
        const char16_t* text;
    };
    const Case cases[] = {
        {R"(startMenuFolderName="ab")", R"(startMenuFolderName="abcdefghijklmnop")", 3, 17, u"ab"},
        // Room for the terminator only: the value that appeared leaves the empty string.
        {R"(no value yet)", R"(startMenuFolderName="abc")", 1, 4, u""},
        {R"(startMenuFolderName="")", R"(startMenuFolderName="abc")", 1, 4, u""},
    };
    for (const auto& c : cases) {
        RunCase(c.after, [&] {
            WriteInstallationFile(c.before);
            // Called without a buffer, the lookup only reports the capacity. The second write must
            // come after this call and before the fill, as the buffer is sized for the old value.
            int capacity = GetStartMenuFolderName();
            ASSERT_EQ(capacity, c.queried);
            WriteInstallationFile(c.after);
            OwnedString buffer(AllocateString(static_cast<std::size_t>(capacity)));
            // Only the buffer's address is passed, so the cut must follow the room the string was
            // allocated with. The result still tells what the new value needs: 16 letters give 17,
            // while the buffer of 3 holds "ab" and the terminator.
            EXPECT_EQ(GetStartMenuFolderName(buffer.addressof()), c.filled);
            EXPECT_EQ(std::u16string(buffer.get()), c.text);
        });
    }
}

TEST_F(ReleaseInfoFaults, AFileThatChangesDuringTheQueryAndFillPairStaysInBounds) {
    // Multi-byte characters cut at the buffer's edge become a replacement, not an overrun.
    WriteInstallationFile(R"(startMenuFolderName="a")");
    // Each lookup opens the file once, so the second open is the fill's. The query has by then
    // measured "a" and asked for 2.
    sim::BeforeCall("CreateFileW", 2, [this] {
        WriteInstallationFile("startMenuFolderName=\"\xe6\x97\xa5\xe6\x97\xa5\"");
    });
    auto [filled, text] = QueryAndFill(GetStartMenuFolderName);
    // The new value is two characters of three bytes each, so 6 + 1. The buffer has room for one
    // character, and the cut falls inside the first of the two.
    EXPECT_EQ(filled, 7);
    EXPECT_EQ(text, u"\xFFFD");
}

TEST_F(ReleaseInfoFaults, AFileThatShrinksBetweenQueryAndFillGivesTheShorterValue) {
    WriteInstallationFile(R"(startMenuFolderName="long value")");
    sim::BeforeCall("CreateFileW", 2,
                    [this] { WriteInstallationFile(R"(startMenuFolderName="v")"); });
    // The query asked for 11, but the result and the text are the fill's, so the larger buffer
    // leaves no trace of the old value.
    EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(2, std::u16string(u"v")));
}

TEST_F(ReleaseInfoFaults, AReadThatFailsHalfWayLeavesWhatWasRead) {
    testbed::WriteBytes(u"C:\\f.bin", "0123456789");
    // Each ReadFile now gives at most 4 bytes, so the ten bytes need several calls and the failure
    // can hit in the middle.
    sim::fs::SetReadChunk(4);
    sim::FailCall("ReadFile", 2);
    OwnedBytes contents;
    // The result 0 reports the failed read, yet the bytes are still handed over, terminated by a
    // zero. The caller owns them in either case and has to release them.
    EXPECT_EQ(ReadFileWhole(u"C:\\f.bin", *contents.put()), 0);
    ASSERT_NE(contents.get(), nullptr);
    EXPECT_EQ(std::string(contents.get()), "0123");
}

// A file cut short while it is read ends the reading with the bytes it gave, as a success:
// nothing failed, there is simply no more.
TEST_F(ReleaseInfoFaults, AFileThatShrinksWhileReadGivesWhatItStillHeld) {
    testbed::WriteBytes(u"C:\\f.bin", "0123456789");
    sim::fs::SetReadChunk(4);
    sim::BeforeCall("ReadFile", 2, [] { testbed::WriteBytes(u"C:\\f.bin", "0123ab"); });
    OwnedBytes contents;
    EXPECT_EQ(ReadFileWhole(u"C:\\f.bin", *contents.put()), 1);
    ASSERT_NE(contents.get(), nullptr);
    EXPECT_EQ(std::string(contents.get()), "0123ab");
    // The reads give "0123", then "ab", then nothing. The third is needed because the size taken
    // at the start promised ten bytes, and only an empty read shows that the file has ended.
    EXPECT_EQ(sim::Calls("ReadFile"), 3);
}

TEST_F(ReleaseInfoFaults, TheLookupSearchesTheBytesAPartialReadGave) {
    WriteInstallationFile(R"(startMenuFolderName="early" .............. tail)");
    // The attribute with its closing quote ends at byte 27, so the first piece of 30 holds it
    // whole. The failing second read falls in the query; had the query found nothing, the buffer
    // would have no room for "early".
    sim::fs::SetReadChunk(30);
    sim::FailCall("ReadFile", 2);
    EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(6, std::u16string(u"early")));
}

TEST_F(ReleaseInfoFaults, AFileReadInManyPiecesIsWhole) {
    WriteInstallationFile(R"(<r startMenuShortcutAppendRevision="pieces"/>)");
    // A read that gives less than was asked for is not the end of the file, so the reading has to
    // go on until the size is reached.
    sim::fs::SetReadChunk(1);
    EXPECT_EQ(QueryAndFill(GetShortcutRevision), std::make_pair(7, std::u16string(u"pieces")));
}

TEST_F(ReleaseInfoFaults, AFileThatCannotBeOpenedYieldsNoValue) {
    WriteInstallationFile(R"(startMenuFolderName="S")");
    // The file does hold a value, so the empty result can only come from the refused open.
    sim::FailCall("CreateFileW", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(1, std::u16string()));
}

TEST_F(ReleaseInfoFaults, AMissingFileInAFolderThatRefusesWritesYieldsNoValue) {
    testbed::MakeDirectories(Root() + u"\\commonfiles\\globalsettings");
    // A lookup otherwise creates a missing file in an existing folder. Here that creation fails
    // too, and the result is the same as for an absent value.
    sim::fs::DenyWrites(Root() + u"\\commonfiles\\globalsettings");
    EXPECT_EQ(QueryAndFill(GetShortcutRevision), std::make_pair(1, std::u16string()));
    EXPECT_FALSE(testbed::Exists(InstallationFile()));
}

// The size taken at the end (the first move) or the return to the start (the second): either
// failing is a failed read of nothing, never a read of an empty file.
TEST_F(ReleaseInfoFaults, AFileWhoseSizeOrStartCannotBeTakenReadsAsAFailedReadOfNothing) {
    for (int move : {1, 2}) {
        RunCase(move == 1 ? "the size" : "the start", [&] {
            testbed::WriteBytes(u"C:\\f.bin", "data");
            sim::FailCall("SetFilePointer", sim::Calls("SetFilePointer") + move,
                          ERROR_INVALID_PARAMETER);
            OwnedBytes contents;
            EXPECT_EQ(ReadFileWhole(u"C:\\f.bin", *contents.put()), 0);
            ASSERT_NE(contents.get(), nullptr);
            EXPECT_EQ(contents.get()[0], 0);
        });
    }
}

TEST_F(ReleaseInfoFaults, EachLookupReadsTheFileOncePerCall) {
    WriteInstallationFile(R"(startMenuFolderName="S")");
    QueryAndFill(GetStartMenuFolderName);
    // One open for the query and one for the fill, each with its close. The tests that change the
    // file before the second CreateFileW depend on this count.
    EXPECT_EQ(sim::Calls("CreateFileW"), 2);
    EXPECT_EQ(sim::Calls("CloseHandle"), 2);
}

TEST_F(ReleaseInfoFaults, CreateDirectoryChainCreatesParentsFirstAndIgnoresFailures) {
    sim::FailCall("CreateDirectoryW", 3);  // C:\x\y\ is refused; the rest is still tried
    EXPECT_EQ(CreateDirectoryChain(u"C:\\x\\y\\z"), 0);
    EXPECT_EQ(sim::Calls("CreateDirectoryW"), 4);
    EXPECT_TRUE(sim::fs::IsDirectory(u"C:\\x"));
    EXPECT_FALSE(sim::fs::Exists(u"C:\\x\\y"));
}

using AllocatorDeathTest = ReleaseInfoFaults;

// Running out of memory ends the process with an exit code instead of handing null to the caller,
// so ReleaseString is not reached. The failure is set inside the statement because googletest runs
// that in a child process, which keeps it out of this one.
TEST_F(AllocatorDeathTest, AnExhaustedAllocatorEndsTheProgram) {
    EXPECT_EXIT(
        {
            sim::FailCall("HeapAlloc");
            WCHAR* text = JoinStrings(1, u"x");
            ReleaseString(text);
        },
        ::testing::ExitedWithCode(ERROR_NOT_ENOUGH_MEMORY), "");
}

}  // namespace
