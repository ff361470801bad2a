// The first word of a small text file at the edges of its buffer: capacities too small to
// hold a word, and a word that fills the buffer exactly followed by each white space.
#include <string>

#include "simulated/machine.h"
#include "InstallSupportPrivate/text_files.h"
#include "testbed.h"

namespace {

class TextFilesBranches : public PlatformTest {
protected:
    const std::u16string file_ = u"C:\\settings.txt";
};

// A buffer without room for one character and its terminator never holds a word; the file
// is not opened. A capacity of 1 still leaves the empty text, 0 leaves the buffer untouched.
TEST_F(TextFilesBranches, ABufferBelowTwoCharactersHoldsNoWord) {
    sim::fs::Write(file_, "a");
    WCHAR word[2] = {'x', 'x'};
    EXPECT_FALSE(ReadFirstWord(file_.c_str(), word, 0));
    EXPECT_EQ(word[0], 'x');
    EXPECT_FALSE(ReadFirstWord(file_.c_str(), word, 1));
    EXPECT_EQ(word[0], 0);
    EXPECT_EQ(word[1], 'x');
    EXPECT_EQ(sim::Calls("_wfopen"), 0);
}

// A word that fills the buffer is whole when white space follows it, of any kind the scan
// ends a word at, or the end of the file; any other character makes it a longer word.
TEST_F(TextFilesBranches, AWordThatFillsTheBufferIsWholeOnlyBeforeWhiteSpace) {
    struct Case {
        const char* after;
        bool whole;
    };
    const Case cases[] = {
        {" ", true},  {"\t", true}, {"\n", true},    {"\v", true},
        {"\f", true}, {"\r", true}, {"\r\n", true},  {"\xA0", true},
        {"x", false}, {"=", false}, {"\x01", false}, {"\xA1", false},
    };
    for (const auto& c : cases) {
        const unsigned after = static_cast<unsigned char>(c.after[0]);
        RunCase(testing::Message() << "after the word: 0x" << std::hex << after, [&] {
            sim::fs::Write(file_, std::string("lang=de") + c.after + "more");
            WCHAR word[8];
            EXPECT_EQ(ReadFirstWord(file_.c_str(), word, 8), c.whole);
            EXPECT_EQ(std::u16string(word), c.whole ? u"lang=de" : u"");
        });
    }
    sim::fs::Write(file_, "lang=de");
    WCHAR word[8];
    EXPECT_TRUE(ReadFirstWord(file_.c_str(), word, 8));
    EXPECT_EQ(std::u16string(word), u"lang=de");
}

}  // namespace
