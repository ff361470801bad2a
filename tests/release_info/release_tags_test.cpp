// The release number, the names made from it and the medium tag file.
#include "InstallSupport/release_tags.h"

#include "scoped_variable.h"
#include "size_query.h"
#include "testbed.h"

namespace {

using testbed::Wide;

// Checks the texts derived from the release number, the root variable, and the tag read from a
// file on the medium. Most checks go through ExpectSizeQuery, which is given a function of buffer
// and capacity and the text expected from it. The expected names are written out with 182 in them,
// so a new release number means changing these literals too. An unset variable answers 0, while a
// medium without a usable tag gives an empty tag, whose query answers 1.
class ReleaseTags : public PlatformTest {};

TEST_F(ReleaseTags, ReleaseNumberAndFolderNameFollowTheSizeQuery) {
    EXPECT_EQ(WideString(ReleaseNumber), TEXT("182"));
    RunCase("GetReleaseNumber", [] { ExpectSizeQuery(GetReleaseNumber, TEXT("182")); });
    RunCase("GetReleaseFolderName", [] { ExpectSizeQuery(GetReleaseFolderName, TEXT("v182")); });
}

TEST_F(ReleaseTags, RootVariableIsTheValueOfZepRoot182) {
    ScopedVariable variable(TEXT("ZEP_ROOT182"), TEXT("C:\\R182"));  // 7 characters
    ExpectSizeQuery(GetRootVariable, TEXT("C:\\R182"));

    // Set but empty is still a value, and goes through the size query as an empty text.
    variable.Set(TEXT(""));
    ExpectSizeQuery(GetRootVariable, TEXT(""));

    // The name is the release's own: a neighbour's variable is not taken.
    variable.Set(nullptr);
    // Only the neighbour's variable is set at this point, so any answer but 0 would mean that its
    // value was taken.
    ScopedVariable other(TEXT("ZEP_ROOT181"), TEXT("C:\\Old"));
    EXPECT_EQ(GetRootVariable(nullptr, 0), 0);
}

TEST_F(ReleaseTags, AnUnsetRootVariableGivesZeroAndNoValue) {
    ScopedVariable variable(TEXT("ZEP_ROOT182"), nullptr);
    EXPECT_EQ(GetRootVariable(nullptr, 0), 0);
    // Covers a negative capacity, none, room for a terminator alone, and the whole buffer.
    for (int capacity : {-1, 0, 1, 39}) {
        RunCase("capacity " + std::to_string(capacity), [&] {
            ScopedVariable unset(TEXT("ZEP_ROOT182"), nullptr);
            MarkedBuffer buffer(39);
            EXPECT_EQ(GetRootVariable(buffer.text(), capacity), 0);
            // The return value alone does not show that nothing was written, not even a
            // terminator.
            EXPECT_TRUE(buffer.Untouched());
        });
    }
}

struct TagCase {
    const char* description;
    const char* contents;  // null: no file
    // Empty for a missing file, a blank one and a word that is too long alike: the caller gets no
    // reason.
    const char* tag;       // UTF-8
};

TEST_F(ReleaseTags, MediumTagIsTheFirstWordOfTheTagFile) {
    // A word may have nine characters, and what follows the ninth decides: a line end, blank or
    // no-break space keeps the tag, a tenth character empties it. Bytes map to the character of
    // the same number, so \xfc is expected as U+00FC, in UTF-8 \xc3\xbc. "AB\x1A" and "CD" are
    // separate literals because C and D would otherwise join the escape.
    const TagCase cases[] = {
        {"two blanks, a word, a second word", "  DISC1 second\n", "DISC1"},
        {"nine characters", "DVD123456", "DVD123456"},
        {"nine characters and a line end", "DVD123456\r\n", "DVD123456"},
        {"nine characters and more words", "DVD123456 X", "DVD123456"},
        {"one character", "A", "A"},
        {"line ends and tabs first", "\r\n\t\r\nDISC2\r\nDISC3\r\n", "DISC2"},
        {"each byte one character", "Gr\xfc\xdf", "Gr\xc3\xbc\xc3\x9f"},
        {"Ctrl-Z ends a text file",
         "AB\x1A"
         "CD",
         "AB"},
        {"a no-break space ends a word", "DISC\xa0X", "DISC"},
        {"nine characters and a no-break space", "DVD123456\xa0X", "DVD123456"},
        {"other control bytes do not",
         "A\x1c"
         "B\x85",
         "A\x1c"
         "B\xc2\x85"},
        // Longer than the format allows: not cut, since its head could pass for another tag.
        {"ten characters", "DVD1234567", ""},
        {"ten characters and more", "DVD1234567 X", ""},
        {"a long word", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},
        {"empty file", "", ""},
        {"white space only", " \t\r\n \r\n", ""},
        {"no file", nullptr, ""},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            // Asked for inside the case, since each case has a fresh scratch folder. The case
            // without a file relies on that: it must not find the file of the case before.
            const WideString directory = testbed::Scratch() + TEXT("\\medium");
            if (c.contents) testbed::WriteBytes(directory + TEXT("\\182-1.dvd"), c.contents);
            ExpectSizeQuery(
                [&](WCHAR* buffer, int capacity) {
                    // The directory is bound here because ExpectSizeQuery passes just a buffer and
                    // a capacity.
                    return ReadMediumTag(directory.c_str(), buffer, capacity);
                },
                Wide(c.tag));
        });
    }
}

// A zero byte is a character of the word: it counts towards the word's length, and the
// tag's text ends before it.
TEST_F(ReleaseTags, AZeroByteInTheMediumTagCountsAsACharacter) {
    // The explicit lengths keep the bytes behind the zero. Eleven bytes without a blank are too
    // long a word, so the tag is empty. Nine just fit, and the text ends at "AB". In the last case
    // the blank ends the word after five.
    const struct {
        std::string contents;
        const char* tag;
    } cases[] = {
        {std::string("AB\0CDEFGHIJ", 11), ""},
        {std::string("AB\0CDEFGH", 9), "AB"},
        {std::string("AB\0CD EFGHIJKLMNOP", 18), "AB"},
    };
    for (const auto& c : cases) {
        // The byte count tells the cases apart, as two of them share the tag "AB".
        RunCase(testing::Message() << c.contents.size() << " bytes, tag \"" << c.tag << "\"", [&] {
            const WideString directory = testbed::Scratch() + TEXT("\\medium");
            testbed::WriteBytes(directory + TEXT("\\182-1.dvd"), c.contents);
            ExpectSizeQuery(
                [&](WCHAR* buffer, int capacity) {
                    return ReadMediumTag(directory.c_str(), buffer, capacity);
                },
                Wide(c.tag));
        });
    }
}

TEST_F(ReleaseTags, MediumTagDirectoryIsTakenAsItIs) {
    const WideString directory = testbed::Scratch() + TEXT("\\medium");
    testbed::WriteBytes(directory + TEXT("\\182-1.dvd"), "TAG7");
    // A decoy from another release in the same directory, which must not be picked up.
    testbed::WriteBytes(directory + TEXT("\\181-1.dvd"), "OLD");
    // A trailing backslash makes a doubled separator, which names the same file.
    const WideString withBackslash = directory + TEXT("\\");
    MarkedBuffer buffer(39);
    EXPECT_EQ(ReadMediumTag(withBackslash.c_str(), buffer.text(), 39), 0);
    EXPECT_EQ(WideString(buffer.text()), TEXT("TAG7"));
    // Another directory's file is not looked for.
    const WideString elsewhere = testbed::Scratch() + TEXT("\\other");
    testbed::MakeDirectories(elsewhere);
    // The directory exists but holds no tag file, so the query asks for the terminator alone, even
    // though its neighbour has a tag.
    EXPECT_EQ(ReadMediumTag(elsewhere.c_str(), nullptr, 0), 1);
}

}  // namespace
