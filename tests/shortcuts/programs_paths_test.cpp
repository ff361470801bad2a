// The rule for what may be put below the Programs folder.
#include "support/internal/programs_paths.h"

#include "testbed.h"

namespace {

struct PathCase {
    const WCHAR* text;
    bool relativePath;  // IsPlainRelativePath
    bool linkName;      // IsPlainLinkName
};

TEST(ProgramsPaths, PlainTextsPassAndTextsThatCouldLeaveTheFolderDoNot) {
    const PathCase cases[] = {
        // What the programs compose, with and without a folder name and a revision.
        {TEXT("\\Talvo Suite 18\\Help\\\\TALVO Help 18.1.lnk"), true, true},
        {TEXT("\\\\Help\\\\TALVO Help .lnk"), true, false},
        {TEXT("\\Talvo\\Suite\\Help\\"), true, true},
        {TEXT(""), true, true},
        {nullptr, true, true},
        {TEXT("TALVO Help"), false, true},
        {TEXT("18.1"), false, true},
        {TEXT("a\\b"), false, true},
        {TEXT("\\a"), true, true},
        {TEXT("Gr\u00fc\u00dfe \u65e5"), false, true},
        {TEXT("\\.hidden\\a..b\\...x"), true, true},
        {TEXT("\\name."), true, true},
        // A text that does not begin with a separator extends the Programs folder's own name.
        {TEXT("x\\Help\\"), false, true},
        // Dot components, and components that Windows trims into one.
        {TEXT("\\..\\x.lnk"), false, false},
        {TEXT("\\a\\..\\..\\x"), false, false},
        {TEXT("\\.\\x"), false, false},
        {TEXT("\\a\\.."), false, false},
        {TEXT(".."), false, false},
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
        // Two separators at the start of a name or suffix would open a network path if the
        // Programs folder were ever empty.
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
        {TEXT("\\COM\u00b4.lnk"), true, true},
        {TEXT("\\LPT!.lnk"), true, true},
        {TEXT("NUL"), false, false},
        {TEXT("\\CONSOLE.lnk"), true, true},
        {TEXT("\\COM10.lnk"), true, true},
        {TEXT("\\COM0.lnk"), false, false},
        {TEXT("\\lpt0"), false, false},
        {TEXT("\\NULL .lnk"), true, true},
        {TEXT("\\TALVO Help NUL.lnk"), true, true},
        {TEXT("\\x.NUL"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? testbed::Narrow(c.text) : std::string("(null)"));
        EXPECT_EQ(IsPlainRelativePath(c.text), c.relativePath);
        EXPECT_EQ(IsPlainLinkName(c.text), c.linkName);
    }
}

}  // namespace
