// Buffers, joining, path trimming and directory creation, on the machine at hand.
#include "InstallSupport/strings_paths.h"

#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

namespace {

using testbed::Scratch;

// The fixture adds nothing to PlatformTest; it groups these tests under one suite name.
class StringsPaths : public PlatformTest {};

// Takes ownership of the buffer it is given: the returned WideString copies the characters before
// owner is destroyed and releases the buffer. The pointer must not be used afterwards, and it must
// not be null, since a string is built from it.
WideString Joined(WCHAR* joined) {
    OwnedString owner(joined);
    return owner.get();
}

TEST_F(StringsPaths, JoinStringsConcatenatesInOrderAndSkipsNulls) {
    EXPECT_EQ(Joined(JoinStrings(0)), TEXT(""));
    // The first argument counts the texts that follow, nulls included, so it has to match the
    // argument list.
    EXPECT_EQ(Joined(JoinStrings(2, nullptr, nullptr)), TEXT(""));
    EXPECT_EQ(Joined(JoinStrings(1, TEXT("abc"))), TEXT("abc"));
    // The null takes one of the four places but adds no characters: C:\a, a backslash and "b c"
    // remain.
    EXPECT_EQ(Joined(JoinStrings(4, TEXT("C:\\a"), nullptr, TEXT("\\"), TEXT("b c"))),
              TEXT("C:\\a\\b c"));
    EXPECT_EQ(Joined(JoinStrings(3, TEXT(""), TEXT("x"), TEXT(""))), TEXT("x"));
}

TEST_F(StringsPaths, JoinStringsGivesANewBufferOfExactlyTheTextsCapacity) {
    OwnedString joined(JoinStrings(2, TEXT("ab"), TEXT("cde")));
    // Two and three characters and the terminator need room for 6.
    EXPECT_GE(StringCapacity(joined.get()), 6u);
    OwnedString empty(JoinStrings(0));
    EXPECT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty.get()[0], 0);
}

// A buffer for nothing is still a buffer: one the caller can hold, fill with the empty
// string and release.
TEST_F(StringsPaths, AllocatingNothingGivesABufferAllTheSame) {
    WCHAR* text = AllocateString(0);
    // The assertion ends the test on null, because the next line reads through the pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0);
    EXPECT_GE(StringCapacity(text), 1u);
    ReleaseString(text);
    char* bytes = AllocateBytes(0);
    EXPECT_NE(bytes, nullptr);
    ReleaseBytes(bytes);
}

TEST_F(StringsPaths, ReleaseStringNullsThePointerAndIgnoresNull) {
    WCHAR* text = JoinStrings(1, TEXT("x"));
    // The call changes the caller's own variable, so it needs a named pointer and not a temporary.
    // The null it leaves behind is what makes the second release below harmless.
    ReleaseString(text);
    EXPECT_EQ(text, nullptr);
    ReleaseString(text);  // a second release does nothing
    EXPECT_EQ(text, nullptr);
    char* bytes = nullptr;
    ReleaseBytes(bytes);
    EXPECT_EQ(bytes, nullptr);
}

struct StripCase {
    const WCHAR* path;
    const WCHAR* expected;
    int result;
};

TEST_F(StringsPaths, StripLastComponentCutsAfterTheLastBackslash) {
    const StripCase cases[] = {
        {TEXT("C:\\a\\b.exe"), TEXT("C:\\a\\"), 1},
        {TEXT("C:\\a\\b\\"), TEXT("C:\\a\\"), 1},
        {TEXT("C:\\a"), TEXT("C:\\"), 1},
        {TEXT("C:\\"), TEXT("C:\\"), 1},
        {TEXT("name"), TEXT("name"), 0},
        {TEXT(""), TEXT(""), 0},
        {TEXT("\\"), TEXT("\\"), 1},
        {TEXT("C:\\a\\\\b"), TEXT("C:\\a\\\\"), 1},
        {TEXT("C:\\a\\\\"), TEXT("C:\\a\\"), 1},
    };
    for (const auto& c : cases) {
        RunCase(testbed::Narrow(c.path), [&] {
            // The cut is made in place, so each case works on a writable copy, not on the literal.
            OwnedString path(JoinStrings(1, c.path));
            EXPECT_EQ(StripLastComponent(path.get()), c.result);
            EXPECT_EQ(WideString(path.get()), c.expected);
        });
    }
}

TEST_F(StringsPaths, CreateDirectoryChainCreatesEveryMissingParent) {
    WideString base = Scratch();
    WideString deep = base + TEXT("\\x\\y\\z");
    EXPECT_EQ(CreateDirectoryChain(deep.c_str()), 0);
    EXPECT_TRUE(testbed::IsDirectory(deep));

    // A trailing backslash creates the same directories, and existing ones stop nothing.
    WideString other = base + TEXT("\\x\\q\\r\\");
    EXPECT_EQ(CreateDirectoryChain(other.c_str()), 0);
    EXPECT_TRUE(testbed::IsDirectory(base + TEXT("\\x\\q\\r")));
    // The whole listing is compared, so the y of the first call must still be there and a stray
    // entry would fail the test.
    EXPECT_EQ(testbed::List(base + TEXT("\\x")), (std::vector<WideString>{TEXT("q"), TEXT("y")}));
}

TEST_F(StringsPaths, CreateDirectoryChainIgnoresAFileInTheWay) {
    WideString base = Scratch();
    testbed::WriteBytes(base + TEXT("\\file"), "data");
    WideString below = base + TEXT("\\file\\sub");
    // The result is 0 here as well, although the directory cannot be made below a file. It
    // therefore says nothing about success, and the checks look at the disk instead.
    EXPECT_EQ(CreateDirectoryChain(below.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(below));
    EXPECT_EQ(testbed::ReadBytes(base + TEXT("\\file")), "data");
}

TEST_F(StringsPaths, FileExistsFollowsTheRuntimesFileStatus) {
    // An expected 1 means that the name was found, be it a file or a directory.
    struct {
        const WCHAR* path;
        bool belowScratch;  // the path follows the scratch folder, which each case has afresh
        int expected;
    } cases[] = {
        {TEXT("\\f.txt"), true, 1},
        {TEXT("\\dir"), true, 1},
        {TEXT("\\dir\\"), true, 0},  // a directory named with a trailing backslash
        {TEXT("\\f.txt\\"), true, 0},
        {TEXT("\\missing"), true, 0},
        {TEXT("\\missing\\f.txt"), true, 0},
        {TEXT("C:\\"), false, 1},      // a drive root keeps its backslash
        {TEXT("\\\\f.txt"), true, 1},  // doubled separators count as one
    };
    for (const auto& c : cases) {
        RunCase(testbed::Narrow(c.path), [&] {
            WideString base = Scratch();
            testbed::WriteBytes(base + TEXT("\\f.txt"), "x");
            testbed::MakeDirectories(base + TEXT("\\dir"));
            const WideString path = c.belowScratch ? base + c.path : WideString(c.path);
            EXPECT_EQ(FileExists(path.c_str()), c.expected);
        });
    }
}

TEST_F(StringsPaths, EnsureDirectoryCreatesOnlyTheLastComponent) {
    WideString base = Scratch();
    testbed::WriteBytes(base + TEXT("\\f.txt"), "x");

    WideString file = base + TEXT("\\f.txt");
    EXPECT_EQ(EnsureDirectory(file.c_str()), 1);  // exists, as a file: nothing is created
    EXPECT_EQ(testbed::ReadBytes(file), "x");

    WideString fresh = base + TEXT("\\new");
    // A directory just created is checked for a nonzero result only; the exact 1 is expected once
    // the path exists.
    EXPECT_NE(EnsureDirectory(fresh.c_str()), 0);
    EXPECT_TRUE(testbed::IsDirectory(fresh));
    EXPECT_EQ(EnsureDirectory(fresh.c_str()), 1);

    // Unlike CreateDirectoryChain, a missing parent makes the call fail with 0, and the parent is
    // not created on the way.
    WideString orphan = base + TEXT("\\none\\child");
    EXPECT_EQ(EnsureDirectory(orphan.c_str()), 0);
    EXPECT_FALSE(testbed::Exists(base + TEXT("\\none")));
}

TEST_F(StringsPaths, ReadFileWholeDeliversTheBytesAndAZero) {
    WideString path = Scratch() + TEXT("\\data.bin");
    // The length is given because the second byte is zero and would otherwise end the string after
    // "a". The zero, 0xFF and the CR LF pair would show a read that stops early or translates
    // text.
    const std::string bytes("a\0b\xff\r\nc", 7);
    testbed::WriteBytes(path, bytes);
    OwnedBytes contents;
    EXPECT_EQ(ReadFileWhole(path.c_str(), *contents.put()), 1);
    ASSERT_NE(contents.get(), nullptr);
    EXPECT_EQ(std::string(contents.get(), 7), bytes);
    // The zero follows the 7 bytes of the file, so the buffer holds at least 8.
    EXPECT_EQ(contents.get()[7], 0);
}

TEST_F(StringsPaths, ReadFileWholeCreatesAMissingFileEmpty) {
    WideString path = Scratch() + TEXT("\\absent.xml");
    OwnedBytes contents;
    // An empty file is a success with a buffer of its own, holding just the zero; a failed open
    // gives 0 and no buffer.
    EXPECT_EQ(ReadFileWhole(path.c_str(), *contents.put()), 1);
    ASSERT_NE(contents.get(), nullptr);
    EXPECT_EQ(contents.get()[0], 0);
    EXPECT_EQ(testbed::ReadBytes(path), "");
}

TEST_F(StringsPaths, ReadFileWholeLeavesThePointerWhenTheFileCannotBeOpened) {
    WideString path = Scratch() + TEXT("\\no such dir\\f.xml");
    // The address of a local marks the pointer, so that any write to it shows. A plain pointer is
    // used since an owning holder would try to release that local.
    char sentinel = 0;
    char* contents = &sentinel;
    EXPECT_EQ(ReadFileWhole(path.c_str(), contents), 0);
    EXPECT_EQ(contents, &sentinel);
    EXPECT_FALSE(testbed::Exists(Scratch() + TEXT("\\no such dir")));
}

// A file that another process holds open for reading and writing (sharing both) is still
// read; an open that shares reading only is what such a holder refuses.
TEST_F(StringsPaths, ReadFileWholeReadsAFileThatAWriterHoldsOpen) {
    WideString path = Scratch() + TEXT("\\held.xml");
    testbed::WriteBytes(path, "<r/>");
    // The holder has to stay open until ReadFileWhole has run; its handle lives to the end of the
    // test.
    OwnedHandle writer(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    // Windows checks sharing in both directions: this open must also allow the write access that
    // the first handle already has. Its refusal proves that the conflict is real, so the
    // successful read below shows that ReadFileWhole shares writing.
    OwnedHandle readOnlySharing(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(readOnlySharing);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    OwnedBytes contents;
    EXPECT_EQ(ReadFileWhole(path.c_str(), *contents.addressof()), 1);
    ASSERT_NE(contents.get(), nullptr);
    // The contents have no zero byte, so reading up to the terminator compares them whole.
    EXPECT_EQ(std::string(contents.get()), "<r/>");
}

}  // namespace
