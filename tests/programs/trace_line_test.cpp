// The programs' trace lines: the prefix, values quoted and kept on their line, long values
// cut and marked, codes by their kind, and no line past its capacity.
#include "help_shortcut/trace_line.h"
#include "testbed.h"

namespace {

WideString Repeated(WCHAR character, std::size_t count) { return WideString(count, character); }

using Line = ::TraceLine;

// The suite keeps the name of the class it tests, which the fixture hides here.
class TraceLine : public PlatformTest {};

TEST_F(TraceLine, ValuesAreQuotedKeptOnTheirLineAndCutPastTheirLimit) {
    const WideString longest = Repeated('a', kLongestTraceValue);
    // One character past the limit is the shortest value that gets cut, so this pair pins the
    // limit as inclusive. A cut value keeps its first kLongestTraceValue characters, has the dots
    // inside the quotes, and gives its uncut length after them, here kLongestTraceValue + 1.
    const WideString tooLong = Repeated('b', kLongestTraceValue + 1);
    struct Case {
        const char* what;
        const WCHAR* value;
        WideString expected;
    } cases[] = {
        {"a path", TEXT("C:\\Talvo Suite\\x y.lnk"), TEXT("P: \"C:\\Talvo Suite\\x y.lnk\"")},
        {"the empty text", TEXT(""), TEXT("P: \"\"")},
        {"no value", nullptr, TEXT("P: (none)")},
        {"control characters", TEXT("a\nb\x01\x7F"), TEXT("P: \"a\\x0Ab\\x01\\x7F\"")},
        {"non-ASCII", TEXT("Bro\u0308chen \u6F22"), TEXT("P: \"Bro\u0308chen \u6F22\"")},
        {"at the limit", longest.c_str(), TEXT("P: \"") + longest + TEXT("\"")},
        {"past the limit", tooLong.c_str(),
         TEXT("P: \"") + tooLong.substr(0, kLongestTraceValue) + TEXT("...\" (cut: ") +
             testbed::Wide(std::to_string(kLongestTraceValue + 1)) + TEXT(" characters)")},
    };
    for (const Case& c : cases) {
        RunCase(c.what, [&] {
            Line line(TEXT("P"));
            // A null pointer is accepted and reads (none) without quotes, which keeps it apart
            // from the empty text's pair of quotes.
            line.Value(c.value);
            EXPECT_EQ(WideString(line.text()), c.expected);
        });
    }
}

// An HRESULT is padded to eight hex digits, so 1 reads 0x00000001, while the other two kinds are
// decimal. The code stays unsigned: 4294967295 must not come out as -1.
TEST_F(TraceLine, CodesAreWrittenAsTheirKindIsRead) {
    struct Case {
        unsigned long code;
        CodeKind kind;
        const WCHAR* expected;
    } cases[] = {
        {0x80004005UL, CodeKind::HResult, TEXT("P: Save failed: 0x80004005")},
        {1, CodeKind::HResult, TEXT("P: Save failed: 0x00000001")},
        {5, CodeKind::Win32Error, TEXT("P: Save failed: error 5")},
        {0, CodeKind::Win32Error, TEXT("P: Save failed: error 0")},
        {41, CodeKind::Errno, TEXT("P: Save failed: errno 41")},
        {4294967295UL, CodeKind::Win32Error, TEXT("P: Save failed: error 4294967295")},
    };
    for (const Case& c : cases) {
        RunCase(testbed::Narrow(c.expected), [&] {
            Line line(TEXT("P"));
            line.Name("Save").Text(TEXT(" failed: ")).Code(c.code, c.kind);
            EXPECT_EQ(WideString(line.text()), c.expected);
        });
    }
}

TEST_F(TraceLine, NoLineGrowsPastItsCapacityAndACutLineSaysSo) {
    const WideString value = Repeated('v', kLongestTraceValue);
    Line line(TEXT("AddHelpShortcut"));
    line.Text(TEXT("one ")).Value(value.c_str()).Text(TEXT(" two ")).Value(value.c_str());
    // The values have to overrun the capacity between them, or the cut is never reached. Number
    // comes last to show that a further call adds nothing behind the mark.
    line.Value(value.c_str()).Number(12345);
    const WideString text = line.text();
    EXPECT_LT(text.size(), kTraceLineCapacity);
    // With one place kept for the terminator, a full line has kTraceLineCapacity - 1 characters,
    // so this bound leaves at most 11 of them unused.
    EXPECT_GE(text.size(), kTraceLineCapacity - 12) << "the line is used up to its end";
    EXPECT_EQ(text.substr(0, 22), WideString(TEXT("AddHelpShortcut: one \"")));
    EXPECT_EQ(text.substr(text.size() - 11), WideString(TEXT(" [line cut]")));
}

}  // namespace
