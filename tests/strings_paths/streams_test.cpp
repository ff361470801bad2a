// The runtime's wide file streams as the library's files use them: line ends in text mode,
// UTF-16 units in binary mode, the end of text at Ctrl-Z, and names that give no stream (a
// read-only file is among the platform's fidelity cases).
#include <cerrno>

#include "testbed.h"

namespace {

using testbed::Narrow;
using testbed::Scratch;

class Streams : public PlatformTest {};

TEST_F(Streams, TextModeWritesLineEndsAsCrLfAndBinaryModeWritesUtf16Units) {
    struct Case {
        const WCHAR* mode;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {TEXT("w"), "old contents", "a\r\nb%c"},
        {TEXT("wt"), "", "a\r\nb%c"},
        {TEXT("wb"), "", std::string("a\0\n\0b\0%\0c\0", 10)},
        {TEXT("a"), "x\r\n", "x\r\na\r\nb%c"},
    };
    for (const auto& c : cases) {
        RunCase(Narrow(c.mode), [&] {
            const WideString path = Scratch() + TEXT("\\f.txt");
            testbed::WriteBytes(path, c.before);
            FILE* file = _wfopen(path.c_str(), c.mode);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(fwprintf(file, TEXT("%ls%%c"), TEXT("a\nb")), 5);
            fclose(file);
            EXPECT_EQ(testbed::ReadBytes(path), c.after);
        });
    }
}

// A text stream has a byte for the characters up to U+00FF only; the write ends at the first
// other one, and the count is what came before the directive that held it. A binary stream
// takes every unit.
TEST_F(Streams, ACharacterWithoutAByteEndsATextWrite) {
    struct Case {
        const WCHAR* mode;
        const WCHAR* format;
        int result;
        std::string written;
    };
    const Case cases[] = {
        {TEXT("w"), TEXT("%ls"), 0, "a\xe4"},
        {TEXT("w"), TEXT("pre%ls"), 3, "prea\xe4"},
        {TEXT("wb"), TEXT("%ls"), 5,
         std::string("a\0\xe4\0\x01\x01"
                     "b\0c\0",
                     10)},
    };
    for (const auto& c : cases) {
        RunCase(Narrow(c.mode) + " " + Narrow(c.format), [&] {
            const WideString path = Scratch() + TEXT("\\f.txt");
            FILE* file = _wfopen(path.c_str(), c.mode);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(fwprintf(file, c.format, TEXT("a\u00e4\u0101bc")), c.result);
            fclose(file);
            EXPECT_EQ(testbed::ReadBytes(path), c.written);
        });
    }
}

TEST_F(Streams, TextModeReadsCrLfAsLfAndEndsAtCtrlZ) {
    const WideString path = Scratch() + TEXT("\\f.txt");
    testbed::WriteBytes(path,
                        "ab\r\ncd\x1a"
                        "ef");
    FILE* file = _wfopen(path.c_str(), TEXT("r"));
    ASSERT_NE(file, nullptr);
    WCHAR first[8] = {}, second[8] = {}, line = 0;
    EXPECT_EQ(fwscanf(file, TEXT("%7ls%lc%7ls"), first, &line, second), 3);
    EXPECT_EQ(WideString(first), TEXT("ab"));
    EXPECT_EQ(line, TEXT('\n'));
    EXPECT_EQ(WideString(second), TEXT("cd"));
    EXPECT_EQ(fwscanf(file, TEXT("%7ls"), first), EOF);
    fclose(file);
}

// Binary mode reads two bytes, little-endian, for every unit, carriage returns and Ctrl-Z as
// they are.
TEST_F(Streams, BinaryModeReadsUtf16Units) {
    const WideString path = Scratch() + TEXT("\\f.txt");
    testbed::WriteBytes(path, std::string("a\0b\0\r\0\n\0c\0\x1a\0\0\x4e", 14));
    FILE* file = _wfopen(path.c_str(), TEXT("rb"));
    ASSERT_NE(file, nullptr);
    WCHAR word[8] = {}, end = 0, rest[8] = {};
    EXPECT_EQ(fwscanf(file, TEXT("%7ls%lc %7ls"), word, &end, rest), 3);
    EXPECT_EQ(WideString(word), TEXT("ab"));
    EXPECT_EQ(end, TEXT('\r'));
    EXPECT_EQ(WideString(rest), TEXT("c\x1a\u4e00"));
    fclose(file);

    // Bytes of 8-bit text come in pairs.
    testbed::WriteBytes(path, "ab\r\ncd");
    file = _wfopen(path.c_str(), TEXT("rb"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fwscanf(file, TEXT("%2ls%lc"), word, &end), 2);
    EXPECT_EQ(WideString(word),
              WideString({static_cast<WCHAR>(0x6261), static_cast<WCHAR>(0x0a0d)}));
    EXPECT_EQ(end, static_cast<WCHAR>(0x6463));
    fclose(file);
}

TEST_F(Streams, NamesThatCannotBeOpenedGiveNoStreamAndTheirError) {
    struct Case {
        const WCHAR* name;
        const WCHAR* modes;  // each mode a letter
        int error;
    };
    const Case cases[] = {
        {TEXT("\\missing.txt"), TEXT("r"), ENOENT},
        {TEXT("\\no\\such.txt"), TEXT("rwa"), ENOENT},
        {TEXT("\\f.txt\\below"), TEXT("rwa"), ENOENT},
        {TEXT("\\dir"), TEXT("rwa"), EACCES},
        {TEXT("\\dir\\"), TEXT("rwa"), EACCES},
        // A trailing backslash after a file's name, or after a missing name to be created,
        // makes the name invalid; reading a missing one finds nothing.
        {TEXT("\\f.txt\\"), TEXT("rwa"), EINVAL},
        {TEXT("\\missing.txt\\"), TEXT("wa"), EINVAL},
        {TEXT("\\missing.txt\\"), TEXT("r"), ENOENT},
    };
    for (const auto& c : cases) {
        for (const WCHAR* mode = c.modes; *mode; ++mode) {
            const WideString modeText(1, *mode);
            RunCase(Narrow(c.name) + " " + Narrow(modeText), [&] {
                const WideString base = Scratch();
                testbed::MakeDirectories(base + TEXT("\\dir"));
                testbed::WriteBytes(base + TEXT("\\f.txt"), "x");
                const WideString path = base + c.name;
                errno = 0;
                FILE* file = _wfopen(path.c_str(), modeText.c_str());
                EXPECT_EQ(file, nullptr);
                if (file) fclose(file);
                EXPECT_EQ(errno, c.error);
                EXPECT_EQ(testbed::ReadBytes(base + TEXT("\\f.txt")), "x");
                EXPECT_FALSE(testbed::Exists(base + TEXT("\\missing.txt")));
            });
        }
    }
}

}  // namespace
