// The uppercase table by which the simulated Windows compares names and CompareStringOrdinal
// ignores case: one UTF-16 unit at a time, so a character outside the Basic Multilingual
// Plane is never changed. Windows' own table comes with its national-language data and is
// not published; this one is Unicode's simple uppercase mapping where it goes both ways,
// which answers as Wine 8 does for every letter the fidelity tests ask about.
#pragma once

#include <cstddef>

namespace sim::text {

// The letters first..last (every one, or every other for a step of 2) become letter + delta.
struct UppercaseRun {
    char16_t first;
    char16_t last;
    int step;
    int delta;
};
extern const UppercaseRun kUppercaseRuns[];
extern const std::size_t kUppercaseRunCount;

// The unit's capital by the table, or the unit itself.
char16_t Uppercase(char16_t unit);

}  // namespace sim::text
