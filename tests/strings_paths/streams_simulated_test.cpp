// The simulation's own file streams: the refusal of directives whose meaning differs between
// runtimes or that cannot be bounded. What the streams do is checked in both rings.
#include "simulated/machine.h"
#include "simulated/streams.h"
#include "testbed.h"

namespace {

class SimulatedStreams : public PlatformTest {};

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
