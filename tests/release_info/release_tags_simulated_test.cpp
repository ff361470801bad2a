// Release tags where only the simulation can take the machine: the exact path opened, failing
// calls, a variable that changes between the query and the fill.
#include "simulated/machine.h"
#include "simulated/streams.h"
#include "InstallSupport/release_tags.h"
#include "testbed.h"

namespace {

class ReleaseTagsFaults : public PlatformTest {};

TEST_F(ReleaseTagsFaults, TheTagFileIsOpenedOnceForReadingInTextMode) {
    sim::fs::Write(u"C:\\m\\182-1.dvd", "T1");
    WCHAR tag[10];
    EXPECT_EQ(ReadMediumTag(u"C:\\m\\", tag, 10), 0);
    EXPECT_EQ(std::u16string(tag), u"T1");
    using Open = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(sim::streams::Opened(), (std::vector<Open>{{u"C:\\m\\\\182-1.dvd", u"r"}}));
    EXPECT_EQ(sim::Calls("fclose"), 1);
}

TEST_F(ReleaseTagsFaults, AFileThatCannotBeOpenedOrReadGivesTheEmptyTag) {
    for (const char* api : {"_wfopen", "fwscanf"}) {
        RunCase(api, [&] {
            sim::fs::Write(u"C:\\m\\182-1.dvd", "T1");
            sim::FailCall(api, 1);
            EXPECT_EQ(ReadMediumTag(u"C:\\m", nullptr, 0), 1);
            WCHAR tag[10] = u"#########";
            EXPECT_EQ(ReadMediumTag(u"C:\\m", tag, 10), 0);
            EXPECT_EQ(std::u16string(tag), u"T1");  // the next call reads it again
        });
    }
    sim::fs::Remove(u"C:\\m\\182-1.dvd");
    sim::fs::MakeDirectories(u"C:\\m\\182-1.dvd");  // a directory of that name
    WCHAR tag[10] = u"#########";
    EXPECT_EQ(ReadMediumTag(u"C:\\m", tag, 10), 0);
    EXPECT_EQ(tag[0], 0);
}

TEST_F(ReleaseTagsFaults, ARootVariableThatGrowsAfterTheQueryIsNotDelivered) {
    sim::env::Set(u"ZEP_ROOT182", u"C:\\R");
    int needed = GetRootVariable(nullptr, 0);
    ASSERT_EQ(needed, 5);
    // Call 2 is the next query, call 3 its fill.
    sim::BeforeCall("GetEnvironmentVariableW", 3,
                    [] { sim::env::Set(u"ZEP_ROOT182", u"C:\\Longer"); });
    WCHAR value[5] = u"####";
    EXPECT_EQ(GetRootVariable(value, needed), 10);
    EXPECT_EQ(std::u16string(value), u"####");
}

}  // namespace
