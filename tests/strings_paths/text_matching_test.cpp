// The library's small matchers of text: the ASCII ones fold a to z only, as the system does
// for its fixed words; the file-name one folds as Windows compares file names, non-ASCII
// letters too (CompareStringOrdinal with bIgnoreCase, by the system's upper-case table).
#include "InstallSupportProgramInterface/text.h"

#include "testbed.h"

namespace {

class TextMatching : public PlatformTest {};

struct MatchCase {
    const char* description;
    const WCHAR* text;
    const WCHAR* piece;
    bool startsWith;            // StartsWith
    bool startsWithAsciiBlind;  // StartsWithAsciiBlind
    bool endsWithIgnoringCase;  // EndsWithIgnoringCase
};

TEST_F(TextMatching, EachMatcherFoldsOnlyWhatItSays) {
    const MatchCase cases[] = {
        {"the same", TEXT("UNC\\srv"), TEXT("UNC\\"), true, true, false},
        {"ASCII letters in the other case", TEXT("unc\\srv"), TEXT("UNC\\"), false, true, false},
        {"a piece longer than the text", TEXT("UN"), TEXT("UNC\\"), false, false, false},
        {"the empty piece", TEXT("x"), TEXT(""), true, true, true},
        // Letters that differ from a to z by the same bit: not folded.
        {"@ is not `", TEXT("@x"), TEXT("`"), false, false, false},
        {"[ is not {", TEXT("[x"), TEXT("{"), false, false, false},
        // Dotless i upper-cases to I in some locales, never by the ASCII rule.
        {"dotless i is not I", TEXT("\x0131nc"), TEXT("Inc"), false, false, false},
        {"a non-ASCII letter in the other case, at the start", TEXT("\x00E9t\x00E9"),
         TEXT("\x00C9t"), false, false, false},
        {"a link extension in capitals", TEXT("TALVO Help 1.LNK"), TEXT(".lnk"), false, false,
         true},
        {"a non-ASCII letter in the other case, at the end", TEXT("Caf\x00E9"), TEXT("F\x00C9"),
         false, false, true},
        {"another ending", TEXT("Help.lnk.txt"), TEXT(".lnk"), false, false, false},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            EXPECT_EQ(StartsWith(c.text, c.piece), c.startsWith);
            EXPECT_EQ(StartsWithAsciiBlind(c.text, c.piece), c.startsWithAsciiBlind);
            EXPECT_EQ(EndsWithIgnoringCase(c.text, c.piece), c.endsWithIgnoringCase);
        });
    }
}

}  // namespace
