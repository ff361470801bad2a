// The simulated clock.
#include <cstdio>
#include <cstdlib>

#include "simulated/clock.h"
#include "simulated/machine.h"

namespace sim::clock {
namespace {

struct Clock {
    ULONGLONG now = 0;
    std::vector<DWORD> sleeps;
};

Clock& State() {
    static Clock clock;
    return clock;
}

const bool registered = [] {
    OnReset([] { State() = Clock{}; });
    return true;
}();

}  // namespace

ULONGLONG Now() { return State().now; }
void Advance(ULONGLONG milliseconds) { State().now += milliseconds; }
const std::vector<DWORD>& Sleeps() { return State().sleeps; }

}  // namespace sim::clock

void WINAPI Sleep(DWORD milliseconds) {
    // A call made to fail returns here, so it is missing from Sleeps and the clock stands still.
    if (sim::Enter("Sleep")) return;
    if (milliseconds == INFINITE) {
        // Nothing in the simulated machine could ever wake the program.
        std::fprintf(stderr, "simulated Sleep(INFINITE): the program would never wake\n");
        std::abort();
    }
    sim::clock::State().sleeps.push_back(milliseconds);
    // No real time passes. With the clock at 1000, Sleep(250) returns at once and GetTickCount64
    // then gives 1250.
    sim::clock::Advance(milliseconds);
}

DWORD WINAPI GetTickCount() {
    sim::Enter("GetTickCount");
    // The cast keeps the low 32 bits, so the count wraps: 4294967296 milliseconds, about 49.7
    // days, reads as 0 here.
    return static_cast<DWORD>(sim::clock::Now());
}

ULONGLONG WINAPI GetTickCount64() {
    sim::Enter("GetTickCount64");
    return sim::clock::Now();
}
