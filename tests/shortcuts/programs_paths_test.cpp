// The rule for what may be put below the Programs folder.
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/programs_paths.h"

#include "InstallSupport/strings_paths.h"
#include "testbed.h"

namespace {

// The compositions hand out the library's strings: each case gives back what it got.
class ProgramsPaths : public PlatformTest {};

struct PathCase {
    const WCHAR* text;
    bool relativePath;  // IsPlainRelativePath
    bool linkName;      // IsPlainLinkName: one file name's piece, without separators
};

TEST_F(ProgramsPaths, PlainTextsPassAndTextsThatCouldLeaveTheFolderDoNot) {
    const PathCase cases[] = {
        // What the programs compose, with and without a folder name and a revision.
        {TEXT("\\Talvo Suite 18\\Help\\\\TALVO Help 18.1.lnk"), true, false},
        {TEXT("\\\\Help\\\\TALVO Help .lnk"), true, false},
        {TEXT("\\Talvo\\Suite\\Help\\"), true, false},
        {TEXT(""), true, true},
        {nullptr, true, true},
        {TEXT("TALVO Help"), false, true},
        {TEXT("18.1"), false, true},
        {TEXT("a\\b"), false, false},
        {TEXT("\\a"), true, false},
        {TEXT("Gr\u00fc\u00dfe \u65e5"), false, true},
        {TEXT("\\.hidden\\a..b\\...x"), true, false},
        {TEXT("\\name."), true, false},
        // Trailing dots and blanks are trimmed by both sides alike: not refused.
        {TEXT("\\Acme Inc.\\Help\\"), true, false},
        {TEXT("\\Acme \\Works"), true, false},
        {TEXT("Acme Inc."), false, true},
        {TEXT("x. "), false, true},
        // A text that does not begin with a separator extends the Programs folder's own name.
        {TEXT("x\\Help\\"), false, false},
        // Dot components, and components that Windows trims into one.
        {TEXT("\\..\\x.lnk"), false, false},
        {TEXT("\\a\\..\\..\\x"), false, false},
        {TEXT("\\.\\x"), false, false},
        {TEXT("\\a\\.."), false, false},
        {TEXT(".."), false, true},  // as a name: ".. 18.lnk"
        {TEXT("\\. .\\x"), false, false},
        {TEXT("\\.. \\x"), false, false},
        {TEXT("\\ \\x"), false, false},
        {TEXT("\\...\\x"), false, false},
        // Drives, streams, other separators and forbidden characters.
        {TEXT("\\C:\\Windows"), false, false},
        {TEXT("C:x"), false, false},
        {TEXT("\\a.lnk:stream"), false, false},
        {TEXT("\\a/../../b"), false, false},
        {TEXT("/x"), false, false},
        {TEXT("\\a<b"), false, false},
        {TEXT("\\a>b"), false, false},
        {TEXT("\\a\"b"), false, false},
        {TEXT("\\a|b"), false, false},
        {TEXT("\\a?b"), false, false},
        {TEXT("\\a*b"), false, false},
        {TEXT("\\a\tb"), false, false},
        {TEXT("\\a\x1f"), false, false},
        // A name or suffix holds no separator at all.
        {TEXT("\\\\server\\share"), true, false},
        {TEXT("\\\\"), true, false},
        // Device names, which Windows finds also behind an extension or blanks.
        {TEXT("\\S\\Help\\\\NUL .lnk"), false, false},
        {TEXT("\\S\\Help\\\\TALVO Help x\\CON.lnk"), false, false},
        {TEXT("\\com1.lnk"), false, false},
        {TEXT("\\Lpt9"), false, false},
        {TEXT("\\aux .x.lnk"), false, false},
        {TEXT("\\prn"), false, false},
        {TEXT("\\CONOUT$.lnk"), false, false},
        {TEXT("\\COM\u00b9.lnk"), false, false},
        {TEXT("\\com\u00b2"), false, false},
        {TEXT("\\LPT\u00b3 .lnk"), false, false},
        {TEXT("\\COM\u00b4.lnk"), true, false},
        {TEXT("\\LPT!.lnk"), true, false},
        {TEXT("NUL"), false, true},  // a name: the composition decides
        {TEXT("\\CONSOLE.lnk"), true, false},
        {TEXT("\\COM10.lnk"), true, false},
        {TEXT("\\COM0.lnk"), false, false},
        {TEXT("\\lpt0"), false, false},
        {TEXT("\\NULL .lnk"), true, false},
        {TEXT("\\TALVO Help NUL.lnk"), true, false},
        {TEXT("\\x.NUL"), true, false},
    };
    for (const auto& c : cases) {
        RunCase(c.text ? testbed::Narrow(c.text) : std::string("(null)"), [&] {
            EXPECT_EQ(IsPlainRelativePath(c.text), c.relativePath);
            EXPECT_EQ(IsPlainLinkName(c.text), c.linkName);
        });
    }
}

// Both sides compose the link and its folders in one way; a refusal says which piece, which
// component and which rule.
struct CompositionCase {
    const WCHAR* subfolder;
    const WCHAR* name;
    const WCHAR* suffix;
    std::size_t programsLength;
    const WCHAR* below;  // null: refused
    PathRule rule;
    PathPiece piece;
    std::size_t component;
};

TEST_F(ProgramsPaths, BothSidesComposeTheLinkAlikeAndARefusalSaysWhy) {
    using R = PathRule;
    using P = PathPiece;
    const std::size_t kShort = 60;  // a Programs folder of 60 characters
    // Texts for the length rule, kept alive for the table.
    const WideString longest(kLongestFolderPath - kShort - 1, WCHAR('f'));
    const WideString longestFolder = TEXT("\\") + longest + TEXT("\\");
    const WideString longestFolderLink = TEXT("\\") + longest + TEXT("\\N .lnk");
    const WideString tooLongFolder = TEXT("\\") + longest + TEXT("g\\");
    const WideString longestSuffix(kLongestLinkPath - kShort - 9, WCHAR('r'));
    const WideString longestLink = TEXT("\\A\\N ") + longestSuffix + TEXT(".lnk");
    const WideString tooLongSuffix = longestSuffix + TEXT("r");
    const CompositionCase cases[] = {
        {TEXT("\\Acme\\Help\\"), TEXT("TALVO Help"), TEXT("18.1"), kShort,
         TEXT("\\Acme\\Help\\TALVO Help 18.1.lnk"), R::Accepted, P::Subfolder, 0},
        // Trailing dots and blanks go from every component, as the platform takes them from
        // the last one; doubled separators become one.
        {TEXT("\\Acme Inc.\\Help\\"), TEXT("N"), TEXT(""), kShort, TEXT("\\Acme Inc\\Help\\N .lnk"),
         R::Accepted, P::Subfolder, 0},
        {TEXT("\\Acme \\Works. .\\\\Help\\"), TEXT("N"), TEXT("x"), kShort,
         TEXT("\\Acme\\Works\\Help\\N x.lnk"), R::Accepted, P::Subfolder, 0},
        {TEXT("\\\\Help\\"), TEXT("N"), TEXT(""), kShort, TEXT("\\Help\\N .lnk"), R::Accepted,
         P::Subfolder, 0},
        // A name or suffix ending in a dot or blank stands inside the file name: kept.
        {TEXT("\\A\\"), TEXT("N. "), TEXT("r."), kShort, TEXT("\\A\\N.  r..lnk"), R::Accepted,
         P::Subfolder, 0},
        {TEXT("\\A\\. .\\"), TEXT("N"), TEXT(""), kShort, nullptr, R::DotsAndBlanksOnly,
         P::Subfolder, 2},
        {TEXT("\\A\\..\\"), TEXT("N"), TEXT(""), kShort, nullptr, R::DotsAndBlanksOnly,
         P::Subfolder, 2},
        {TEXT("A\\"), TEXT("N"), TEXT(""), kShort, nullptr, R::NoLeadingSeparator, P::Subfolder, 0},
        {TEXT("\\A\\B:c\\"), TEXT("N"), TEXT(""), kShort, nullptr, R::ForbiddenCharacter,
         P::Subfolder, 2},
        {TEXT("\\CON\\"), TEXT("N"), TEXT(""), kShort, nullptr, R::DeviceName, P::Subfolder, 1},
        // The name and the suffix are one component each.
        {TEXT("\\A\\"), TEXT("x\\y"), TEXT(""), kShort, nullptr, R::SeparatorInPiece, P::Name, 0},
        {TEXT("\\A\\"), TEXT("N"), TEXT("x\\y"), kShort, nullptr, R::SeparatorInPiece, P::Suffix,
         0},
        {TEXT("\\A\\"), TEXT("N"), TEXT("x/y"), kShort, nullptr, R::SeparatorInPiece, P::Suffix, 0},
        {TEXT("\\A\\"), TEXT("N"), TEXT("a|b"), kShort, nullptr, R::ForbiddenCharacter, P::Suffix,
         0},
        // Where the pieces meet: "NUL .lnk" is the device.
        {TEXT("\\A\\"), TEXT("NUL"), TEXT(""), kShort, nullptr, R::DeviceName, P::Link, 1},
        // The folder at the longest path CreateDirectoryW takes, and one character more.
        {longestFolder.c_str(), TEXT("N"), TEXT(""), kShort, longestFolderLink.c_str(), R::Accepted,
         P::Subfolder, 0},
        {tooLongFolder.c_str(), TEXT("N"), TEXT(""), kShort, nullptr, R::PathTooLong, P::Link, 0},
        // The link at MAX_PATH less the terminator, and one character more.
        {TEXT("\\A\\"), TEXT("N"), longestSuffix.c_str(), kShort, longestLink.c_str(), R::Accepted,
         P::Subfolder, 0},
        {TEXT("\\A\\"), TEXT("N"), tooLongSuffix.c_str(), kShort, nullptr, R::PathTooLong, P::Link,
         0},
    };
    for (const auto& c : cases) {
        const std::string name = testbed::Narrow(c.subfolder) + "|" + testbed::Narrow(c.name) +
                                 "|" + testbed::Narrow(c.suffix);
        RunCase(name, [&] {
            PathCheck check;
            OperationRun silent;
            OwnedString composed = ComposeLinkBelowPrograms(silent, c.subfolder, c.name, c.suffix,
                                                            true, c.programsLength, check);
            const WCHAR* below = composed.get();
            EXPECT_EQ(below == nullptr, c.below == nullptr);
            if (below && c.below) {
                EXPECT_EQ(WideString(below), WideString(c.below));
            }
            EXPECT_EQ(check.rule, c.rule);
            if (c.rule != R::Accepted) {
                EXPECT_EQ(check.piece, c.piece);
                EXPECT_EQ(check.component, c.component);
            }
        });
    }
}

// The folders the remover prunes are composed in the same way, and refused where the
// installer's link would have been.
TEST_F(ProgramsPaths, FoldersAreComposedLikeTheLinksTheyHold) {
    struct FolderCase {
        const WCHAR* relative;
        std::size_t programsLength;
        const WCHAR* below;
        PathRule rule;
    };
    const FolderCase cases[] = {
        {TEXT("\\Acme \\Help\\"), 60, TEXT("\\Acme\\Help\\"), PathRule::Accepted},
        {TEXT("\\Acme Inc."), 60, TEXT("\\Acme Inc"), PathRule::Accepted},
        {TEXT("\\\\"), 60, nullptr, PathRule::NothingBelow},
        {TEXT(""), 60, nullptr, PathRule::NothingBelow},
        {nullptr, 60, nullptr, PathRule::NothingBelow},
        {TEXT("\\ .\\x"), 60, nullptr, PathRule::DotsAndBlanksOnly},
        {TEXT("Help"), 60, nullptr, PathRule::NoLeadingSeparator},
        {TEXT("\\aaaa\\"), kLongestFolderPath - 5, TEXT("\\aaaa\\"), PathRule::Accepted},
        {TEXT("\\aaaaa\\"), kLongestFolderPath - 5, nullptr, PathRule::PathTooLong},
    };
    for (const auto& c : cases) {
        RunCase(c.relative ? testbed::Narrow(c.relative) : std::string("(null)"), [&] {
            PathCheck check;
            OperationRun silent;
            OwnedString composed =
                ComposeFolderBelowPrograms(silent, c.relative, c.programsLength, check);
            const WCHAR* below = composed.get();
            EXPECT_EQ(below == nullptr, c.below == nullptr);
            if (below && c.below) {
                EXPECT_EQ(WideString(below), WideString(c.below));
            }
            EXPECT_EQ(check.rule, c.rule);
        });
    }
}

}  // namespace
