// The texts the library takes for its own work: joined from a list the compiler counts, and
// taken by the size-query convention from a text that may change between query and fill.
#include "case_names.h"
#include "InstallSupportProgramInterface/owned_text.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "testbed.h"

namespace {

class OwnedText : public PlatformTest {};

TEST_F(OwnedText, AJoinAddsEachPieceInOrderAndNullAddsNothing) {
    const WCHAR* none = nullptr;
    OwnedString joined(JoinTexts({TEXT("C:\\a"), none, TEXT("\\"), TEXT(""), TEXT("b c")}));
    EXPECT_EQ(WideString(joined.get()), TEXT("C:\\a\\b c"));
}

// A view adds its own characters only: neither the rest of the text it looks into, nor a
// terminator of its own.
TEST_F(OwnedText, AJoinTakesAViewByItsLength) {
    const WCHAR text[] = TEXT("abcdef");
    OwnedString head(JoinTexts({TEXT("x")}));
    // NOLINTNEXTLINE(bugprone-string-constructor): the empty view is the case
    OwnedString joined(JoinTexts({WideView(text + 1, 3), head, WideView(text, 0)}));
    EXPECT_EQ(WideString(joined.get()), TEXT("bcdx"));
}

TEST_F(OwnedText, AJoinOfNothingIsTheEmptyTextInABufferOfItsOwn) {
    OwnedString joined(JoinTexts({}));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined.get()[0], 0);
}

// A text as the query and each fill after it find it: the first call sees texts[0], every
// call after the last entry sees the last one.
struct ChangingText {
    std::vector<WideString> texts;
    int calls = 0;

    const WideString& Next() {
        const auto at = static_cast<std::size_t>(calls++);
        return texts[at < texts.size() ? at : texts.size() - 1];
    }
};

struct TakeCase {
    const char* name;
    std::vector<const char*> texts;
    const char* taken;  // null: no text
    int calls;          // the query and the fills
    SizeQuery query = {};
};

// The case's name stands for it in the list of tests, and so in CTest's names.
void PrintTo(const TakeCase& c, std::ostream* out) { *out << c.name; }

ChangingText Script(const TakeCase& c) {
    ChangingText text;
    for (const char* each : c.texts) text.texts.push_back(testbed::Wide(each));
    return text;
}

void ExpectTaken(const OwnedString& text, const TakeCase& c) {
    if (!c.taken) {
        EXPECT_FALSE(text) << testbed::Narrow(text.get());
    } else {
        ASSERT_TRUE(text);
        EXPECT_EQ(WideString(text.get()), testbed::Wide(c.taken));
    }
}

// Buffer and capacity: 0 when filled, else the capacity needed.
class TakeByCapacity : public PlatformTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeByCapacity, AskedAgainUntilTheFillFindsTheTextItWasMeasuredFor) {
    ChangingText script = Script(GetParam());
    OwnedString text(TakeText(
        [&script](WCHAR* buffer, int capacity) {
            const WideString& now = script.Next();
            const int needed = static_cast<int>(now.size()) + 1;
            if (!buffer || capacity < needed) return needed;
            CopyText(buffer, now.c_str());
            return 0;
        },
        GetParam().query));
    ExpectTaken(text, GetParam());
    EXPECT_EQ(script.calls, GetParam().calls);
}

const TakeCase kByCapacity[] = {
    {"Steady", {"abc"}, "abc", 2},
    {"GrownAfterTheQuery", {"ab", "abcd"}, "abcd", 3},
    // The shorter text fits the buffer measured for the longer one.
    {"ShrunkAfterTheQuery", {"abcd", "ab"}, "ab", 2},
    {"SettledAtTheLastFill", {"a", "ab", "abc", "abcd"}, "abcd", 5},
    {"GrowingAtEveryFill", {"a", "ab", "abc", "abcd", "abcde"}, nullptr, 5},
    // A first capacity given spares the query, and a longer text is asked for again.
    {"FilledAtTheFirstCapacity", {"abc"}, "abc", 1, {8}},
    {"LongerThanTheFirstCapacity", {"abcdefgh", "abcdefgh"}, "abcdefgh", 2, {4}},
    {"OneFillGrownAfterTheQuery", {"ab", "abcd"}, nullptr, 2, {0, 1}},
    {"OneFillShrunkAfterTheQuery", {"abcd", "ab"}, "ab", 2, {0, 1}},
};
INSTANTIATE_TEST_SUITE_P(Texts, TakeByCapacity, ::testing::ValuesIn(kByCapacity), PrintedName());

// A fill that reports the capacity it was given cannot fill the buffer at any capacity it
// names: it is not asked again.
TEST_F(OwnedText, AFillReportingTheBuffersOwnCapacityGivesNoText) {
    int calls = 0;
    OwnedString text(TakeText([&calls](WCHAR*, int capacity) {
        ++calls;
        return capacity == 0 ? 4 : capacity;
    }));
    EXPECT_FALSE(text);
    EXPECT_EQ(calls, 2);
}

// A query of 0 says the text needs no buffer; the fill is still made, into one character.
TEST_F(OwnedText, AQueryOfZeroStillGetsItsFill) {
    std::vector<int> capacities;
    OwnedString text(TakeText([&capacities](WCHAR* buffer, int capacity) {
        if (buffer) capacities.push_back(capacity);
        return 0;
    }));
    ASSERT_TRUE(text);
    EXPECT_EQ(text.get()[0], 0);
    EXPECT_EQ(capacities, std::vector<int>{0});
}

// Counted by length, as GetFullPathNameW and GetEnvironmentVariableW count: the length
// without the terminator when filled, else the capacity needed; 0 for a failure, here a
// text given as null.
struct LengthCase {
    const char* name;
    std::vector<const char*> texts;  // null: the call fails
    const char* taken;               // null: no text
    int calls;
    SizeQuery query = {};
};
void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class TakeByLength : public PlatformTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TakeByLength, TheLengthFilledIsASuccessAndNoLengthIsNoText) {
    const LengthCase& c = GetParam();
    int calls = 0;
    OwnedString text(TakeText(FillByLength([&](WCHAR* buffer, DWORD capacity) -> DWORD {
                                  const auto at = static_cast<std::size_t>(calls++);
                                  const char* now = c.texts[std::min(at, c.texts.size() - 1)];
                                  if (!now) return 0;
                                  const WideString wide = testbed::Wide(now);
                                  if (!buffer || capacity < wide.size() + 1)
                                      return static_cast<DWORD>(wide.size() + 1);
                                  CopyText(buffer, wide.c_str());
                                  return static_cast<DWORD>(wide.size());
                              }),
                              c.query));
    if (!c.taken) {
        EXPECT_FALSE(text) << testbed::Narrow(text.get());
    } else {
        ASSERT_TRUE(text);
        EXPECT_EQ(WideString(text.get()), testbed::Wide(c.taken));
    }
    EXPECT_EQ(calls, c.calls);
}

const LengthCase kByLength[] = {
    {"Steady", {"abc"}, "abc", 2},
    {"GrownAfterTheQuery", {"ab", "abcd"}, "abcd", 3},
    {"FailingQuery", {nullptr}, nullptr, 1},
    {"FailingFill", {"abc", nullptr}, nullptr, 2},
    // An empty value measures 1 and fills 0 characters, which reads as none.
    {"Empty", {""}, nullptr, 2},
    {"FilledAtTheFirstCapacity", {"abc"}, "abc", 1, {4}},
    {"LongerThanTheFirstCapacity", {"abcd"}, "abcd", 2, {4, 2}},
    // One fill into a known room, as the program's path is taken: a longer text gives none.
    {"LongerThanTheOnlyFill", {"abcd"}, nullptr, 1, {4, 1}},
};
INSTANTIATE_TEST_SUITE_P(Calls, TakeByLength, ::testing::ValuesIn(kByLength), PrintedName());

// Buffer reference, as the release information lookups: the capacity needed on every call,
// and a fill cut to the buffer's room when the value has grown.
ChangingText* lookedUp = nullptr;

int LookUp(WCHAR** buffer) {
    const WideString& now = lookedUp->Next();
    if (buffer) {
        const std::size_t room = StringCapacity(*buffer) - 1;
        const std::size_t length = now.size() < room ? now.size() : room;
        WideTraits::copy(*buffer, now.data(), length);
        (*buffer)[length] = 0;
    }
    return static_cast<int>(now.size()) + 1;
}

class TakeByReference : public PlatformTest, public ::testing::WithParamInterface<TakeCase> {
protected:
    void TakeDown() override {
        lookedUp = nullptr;
        PlatformTest::TakeDown();
    }
};

TEST_P(TakeByReference, AskedAgainUntilTheFillReportsTheBuffersCapacity) {
    ChangingText script = Script(GetParam());
    lookedUp = &script;
    OwnedString text(TakeTextByReference(LookUp));
    ExpectTaken(text, GetParam());
    EXPECT_EQ(script.calls, GetParam().calls);
}

const TakeCase kByReference[] = {
    {"Steady", {"abc"}, "abc", 2},
    // An absent value is the empty text, capacity 1.
    {"Absent", {""}, "", 2},
    {"GrownAfterTheQuery", {"ab", "abcd"}, "abcd", 3},
    // Filled whole, but under another capacity than the buffer's: asked once more.
    {"ShrunkAfterTheQuery", {"abcd", "ab"}, "ab", 3},
    {"GrowingAtEveryFill", {"a", "ab", "abc", "abcd", "abcde"}, nullptr, 5},
};
INSTANTIATE_TEST_SUITE_P(Values, TakeByReference, ::testing::ValuesIn(kByReference), PrintedName());

int NoCapacity(WCHAR** buffer) {
    EXPECT_EQ(buffer, nullptr) << "filled after a query of no capacity";
    return 0;
}

TEST_F(OwnedText, ALookupOfNoCapacityGivesNoText) { EXPECT_FALSE(TakeTextByReference(NoCapacity)); }

}  // namespace
