// The simulation's own file streams: the text-mode rules the library's files rely on, and the
// refusal of directives whose meaning differs between runtimes or that cannot be bounded.
#include <cerrno>

#include "simulated/machine.h"
#include "simulated/streams.h"
#include "testbed.h"

namespace {

class SimulatedStreams : public PlatformTest {};

TEST_F(SimulatedStreams, TextModeWritesLineEndsAsCrLfAndBinaryModeAsTheyAre) {
    struct Case {
        const char16_t* mode;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {u"w", "old contents", "a\r\nb%c"},
        {u"wt", "", "a\r\nb%c"},
        {u"wb", "", "a\nb%c"},
        {u"a", "x\r\n", "x\r\na\r\nb%c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::Utf8(c.mode));
        sim::fs::Write(u"C:\\f.txt", c.before);
        FILE* file = _wfopen(u"C:\\f.txt", c.mode);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(fwprintf(file, u"%ls%%c", u"a\nb"), 5);
        EXPECT_EQ(sim::AccountOf("stream"), 1);
        fclose(file);
        EXPECT_EQ(sim::fs::Read(u"C:\\f.txt"), c.after);
    }
}

TEST_F(SimulatedStreams, TextModeReadsCrLfAsLfAndEndsAtCtrlZ) {
    sim::fs::Write(u"C:\\f.txt", "ab\r\ncd\x1a" "ef");
    FILE* file = _wfopen(u"C:\\f.txt", u"r");
    ASSERT_NE(file, nullptr);
    char16_t first[8] = {}, second[8] = {}, line = 0;
    EXPECT_EQ(fwscanf(file, u"%7ls%lc%7ls", first, &line, second), 3);
    EXPECT_EQ(std::u16string(first), u"ab");
    EXPECT_EQ(line, u'\n');
    EXPECT_EQ(std::u16string(second), u"cd");
    EXPECT_EQ(fwscanf(file, u"%7ls", first), EOF);
    fclose(file);

    file = _wfopen(u"C:\\f.txt", u"rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fwscanf(file, u"%2ls%lc", first, &line), 2);
    EXPECT_EQ(line, u'\r');
    EXPECT_EQ(fwscanf(file, u" %7ls", first), 1);
    EXPECT_EQ(std::u16string(first), u"cd\x1a" u"ef");
    fclose(file);
}

TEST_F(SimulatedStreams, FilesThatCannotBeOpenedGiveNoStream) {
    sim::fs::MakeDirectories(u"C:\\dir");
    sim::fs::Write(u"C:\\locked.txt", "x");
    sim::fs::DenyWrites(u"C:\\locked.txt");
    struct Case {
        const char16_t* path;
        const char16_t* mode;
        int error;
    };
    const Case cases[] = {
        {u"C:\\missing.txt", u"r", ENOENT},  {u"C:\\no\\such.txt", u"w", ENOENT},
        {u"C:\\dir", u"r", EACCES},          {u"C:\\dir", u"w", EACCES},
        {u"C:\\locked.txt", u"w", EACCES},   {u"C:\\locked.txt\\", u"r", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::Utf8(c.path) + " " + sim::Utf8(c.mode));
        errno = 0;
        EXPECT_EQ(_wfopen(c.path, c.mode), nullptr);
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(sim::fs::Read(u"C:\\locked.txt"), "x");
    EXPECT_FALSE(sim::fs::Exists(u"C:\\missing.txt"));
}

TEST_F(SimulatedStreams, ACharacterWithoutAByteEndsTheWrite) {
    FILE* file = _wfopen(u"C:\\f.txt", u"w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fwprintf(file, u"%ls", u"a\u00e4\u0101b"), -1);
    fclose(file);
    EXPECT_EQ(sim::fs::Read(u"C:\\f.txt"), "a\xe4");
}

TEST_F(SimulatedStreams, DirectivesThatCannotBeBoundedOrDifferByRuntimeStopTheProgram) {
    sim::fs::Write(u"C:\\f.txt", "word");
    char16_t word[8];
    auto scan = [&](const char16_t* format) {
        FILE* file = _wfopen(u"C:\\f.txt", u"r");
        fwscanf(file, format, word);
    };
    EXPECT_DEATH(scan(u"%ls"), "without a width");
    EXPECT_DEATH(scan(u"%7s"), "ambiguous");
    EXPECT_DEATH(scan(u"%d"), "unsimulated");
    EXPECT_DEATH(
        {
            FILE* file = _wfopen(u"C:\\f.txt", u"w");
            fwprintf(file, u"%s", u"x");
        },
        "ambiguous");
}

}  // namespace
