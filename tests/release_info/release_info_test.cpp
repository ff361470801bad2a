// The release information lookups against real files.
#include "InstallSupport/release_info.h"

#include <climits>

#include "release_fixture.h"
#include "size_query.h"
#include "InstallSupportProgramInterface/release_values.h"
#include "InstallSupport/strings_paths.h"

namespace {

using testbed::Wide;

// Writes release files with chosen bytes and checks what the lookups make of them: how an
// attribute's value is found and converted, what a missing file or folder gives, and which file
// each lookup reads. The attribute lookups return the value's room, terminator included, from the
// query and from the fill alike, so 1 means no text. The lookups of the program path and its root
// return 0 once they have filled the buffer. The last test checks the largest length that fits an
// int result.
class ReleaseInfo : public ReleaseInfoTest {};

struct LookupCase {
    const char* description;
    // A std::string, since one case holds a zero byte, at which a plain C string would end.
    std::string contents;
    const char* value;  // UTF-8
    // An absent value and an empty one both give 1, so this number cannot tell them apart.
    int capacity;       // what the query and the fill return
};

TEST_F(ReleaseInfo, FolderNameIsTheTextBetweenTheNextTwoQuotes) {
    // The longer name startMenuFolderNameOld is passed over and the search goes on, giving "New"
    // and 3 + 1 = 4. Some literals are split after an escape such as \x9f because the "e" that
    // follows would be read as another hex digit.
    const LookupCase cases[] = {
        {"attribute", R"(<r startMenuFolderName="Talvo Suite 18"/>)", "Talvo Suite 18", 15},
        {"blanks and text before the quote", "startMenuFolderName  = junk \"A\" \"B\"", "A", 2},
        {"empty value", R"(<r startMenuFolderName=""/>)", "", 1},
        {"missing attribute", R"(<r other="x"/>)", "", 1},
        {"one quote only", "<r startMenuFolderName=\"open", "", 1},
        {"no quote", "<r startMenuFolderName=", "", 1},
        {"empty file", "", "", 1},
        {"case matters", R"(<r startmenufoldername="x"/>)", "", 1},
        {"a longer name earlier is another attribute",
         R"(<r startMenuFolderNameOld="Old" startMenuFolderName="New"/>)", "New", 4},
        {"in a comment", "<!-- startMenuFolderName=\"C\" --> startMenuFolderName=\"D\"", "C", 2},
        {"taken verbatim", R"(startMenuFolderName=" a &amp; b ")", " a &amp; b ", 12},
        {"single quotes delimit nothing", R"(startMenuFolderName='x' "y")", "y", 2},
        {"value across lines", "startMenuFolderName=\"a\r\nb\"", "a\r\nb", 5},
        {"search stops at a zero byte", std::string("x\0startMenuFolderName=\"z\"", 25), "", 1},
        // n bytes of UTF-8 ask for n + 1, more than the converted text needs.
        {"non-ASCII",
         "startMenuFolderName=\"Gr\xc3\xbc\xc3\x9f"
         "e \xe6\x97\xa5\xf0\x9f\x98\x80\"",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe6\x97\xa5\xf0\x9f\x98\x80",
         16},
        {"invalid UTF-8 becomes U+FFFD",
         "startMenuFolderName=\"a\xff"
         "b\"",
         "a\xef\xbf\xbd"
         "b",
         4},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            WriteInstallationFile(c.contents);
            int queried = 0;
            auto [filled, text] = QueryAndFill(GetStartMenuFolderName, &queried);
            // Both numbers count bytes, not converted characters: the non-ASCII value has 15 bytes
            // and gives 16, although its 9 UTF-16 units and the terminator would fit in 10.
            EXPECT_EQ(queried, c.capacity);
            EXPECT_EQ(filled, c.capacity);
            EXPECT_EQ(text, Wide(c.value));
        });
    }
}

TEST_F(ReleaseInfo, AFileStoredAsUtf16YieldsNoValue) {
    std::string utf16;
    // Each character gets a zero byte after it, so the search ends behind the two mark bytes and
    // the "s", before the name is complete.
    for (char c : std::string(R"(startMenuFolderName="S")")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    WriteInstallationFile("\xff\xfe" + utf16);
    auto [filled, text] = QueryAndFill(GetStartMenuFolderName);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(text, TEXT(""));
}

TEST_F(ReleaseInfo, AMissingFileIsCreatedEmptyAndYieldsNoValue) {
    // Only the folder is made here. Creating the file is left to the lookup.
    testbed::MakeDirectories(Root() + TEXT("\\commonfiles\\globalsettings"));
    auto [filled, text] = QueryAndFill(GetStartMenuFolderName);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(text, TEXT(""));
    EXPECT_EQ(testbed::ReadBytes(InstallationFile()), "");
}

TEST_F(ReleaseInfo, AMissingFolderYieldsNoValueAndCreatesNothing) {
    auto [filled, text] = QueryAndFill(GetShortcutRevision);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(text, TEXT(""));
    EXPECT_FALSE(testbed::Exists(Root() + TEXT("\\commonfiles")));
}

TEST_F(ReleaseInfo, RevisionComesFromTheInstallationAndTheLocalFileFromBesideTheProgram) {
    WriteInstallationFile(
        R"(<rel startMenuFolderName="Suite" startMenuShortcutAppendRevision="R 2.0"/>)");
    // Both files carry the same attribute with different values, so a lookup that read the wrong
    // file would show it.
    testbed::WriteBytes(LocalFile(), R"(<rel startMenuShortcutAppendRevision="local-7"/>)");
    EXPECT_EQ(QueryAndFill(GetShortcutRevision), std::make_pair(6, WideString(TEXT("R 2.0"))));
    EXPECT_EQ(QueryAndFill(GetLocalShortcutRevision),
              std::make_pair(8, WideString(TEXT("local-7"))));
    EXPECT_EQ(QueryAndFill(GetStartMenuFolderName), std::make_pair(6, WideString(TEXT("Suite"))));
}

TEST_F(ReleaseInfo, ALargeFileIsSearchedToItsEnd) {
    // Blanks rather than zero bytes, which would end the search. The tail overwrites the last 38
    // bytes, so the closing quote is the file's last byte and a read one byte short would lose the
    // value.
    std::string contents(100u << 20, ' ');
    const std::string tail = R"(startMenuShortcutAppendRevision="deep")";
    contents.replace(contents.size() - tail.size(), tail.size(), tail);
    WriteInstallationFile(contents);
    EXPECT_EQ(QueryAndFill(GetShortcutRevision), std::make_pair(5, WideString(TEXT("deep"))));
}

TEST_F(ReleaseInfo, ProgramPathAndRootFollowTheSizeQuery) {
    int needed = GetModulePath(nullptr, 0);
    ASSERT_GT(needed, 1);
    OwnedString path(AllocateString(static_cast<std::size_t>(needed)));
    EXPECT_EQ(GetModulePath(path.get(), needed), 0);
    // A match at position 0 means the path starts with the root: the program lies four folders
    // below it.
    EXPECT_EQ(WideString(path.get()).rfind(Root() + TEXT("\\d1\\d2\\d3\\d4\\"), 0), 0u);
    ExpectSizeQuery(GetModulePath, path.get());

    // The root's query asks for the whole program path's room.
    EXPECT_EQ(GetInstallRoot(nullptr, 0), needed);
    OwnedString root(AllocateString(static_cast<std::size_t>(needed)));
    // A marker, so that a refused call can be seen to have left the buffer alone.
    root.get()[0] = TEXT('#');
    root.get()[1] = 0;
    // Refused although the root alone would fit: the capacity is held against the longer program
    // path.
    EXPECT_EQ(GetInstallRoot(root.get(), needed - 1), needed);  // one short: nothing written
    EXPECT_EQ(WideString(root.get()), TEXT("#"));
    EXPECT_EQ(GetInstallRoot(root.get(), -1), needed);
    EXPECT_EQ(GetInstallRoot(root.get(), needed), 0);
    EXPECT_EQ(WideString(root.get()), Root());
}

// A value of 2 GiB or more is reported as absent: its capacity does not fit the lookups'
// int result. Checked on the lengths themselves: a file that holds such a value needs 2 GiB of
// bytes that are not zero (the search ends at the first zero byte, so a sparse file's holes
// cannot make one), which is more than a test should write and read.
class ReleaseValueCapacity : public PlatformTest {};

TEST_F(ReleaseValueCapacity, AValueOf2GiBOrMoreCountsAsAbsent) {
    // The terminator takes the last place: 2147483646 + 1 is exactly INT_MAX.
    const std::size_t largest = static_cast<std::size_t>(INT_MAX) - 1;
    // One more than the largest length already counts as absent. SIZE_MAX guards the order of the
    // check: adding 1 first would wrap to 0 and look small.
    const struct {
        std::size_t length;
        int capacity;
    } cases[] = {
        {0, 1},
        {5, 6},
        {largest, INT_MAX},
        {largest + 1, 1},
        {static_cast<std::size_t>(INT_MAX) + 1, 1},
        {SIZE_MAX, 1},
    };
    for (const auto& c : cases) {
        RunCase("length " + std::to_string(c.length),
                [&] { EXPECT_EQ(ValueCapacity(c.length), c.capacity); });
    }
}

}  // namespace
