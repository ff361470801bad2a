#!/usr/bin/env python3
"""Writes the simulation's uppercase table (platform/simulated/src/uppercase_table.cpp) from
Unicode's character database, UnicodeData.txt (Debian: package unicode-data).

    tools/make_uppercase_table.py [/usr/share/unicode/UnicodeData.txt]

Windows compares names, and CompareStringOrdinal ignores case, by one uppercase table of
16-bit units. The table here is Unicode's simple uppercase mapping of the Basic Multilingual
Plane, kept only where it goes both ways (the lower case of the capital is the letter
itself): the dotless i, the long s, the micro sign, the final sigma, titlecase digraphs and
the like stay themselves, as Wine 8 answers.
"""
import re
import sys

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/UnicodeData.txt"
upper, lower = {}, {}
for line in open(source, encoding="ascii"):
    fields = line.split(";")
    code = int(fields[0], 16)
    if code > 0xFFFF:
        break
    if fields[12]:
        upper[code] = int(fields[12], 16)
    if fields[13]:
        lower[code] = int(fields[13], 16)
mapping = {c: u for c, u in upper.items() if u <= 0xFFFF and lower.get(u) == c}

# Runs of letters that move by one distance, each letter (step 1) or every other (step 2).
runs, left = [], set(mapping)
while left:
    first = min(left)
    delta = mapping[first] - first
    step, last = 1, first
    for candidate in (1, 2):
        end = first
        while end + candidate in left and mapping[end + candidate] - (end + candidate) == delta:
            end += candidate
        if end > last:
            step, last = candidate, end
    runs.append((first, last, step, delta))
    left -= set(range(first, last + 1, step))
for code in range(0x10000):
    found = [code + d for f, l, s, d in runs if f <= code <= l and (code - f) % s == 0]
    assert found == ([mapping[code]] if code in mapping else []), hex(code)

# The database's version, from the ReadMe.txt beside it where there is one.
version = "of unknown version"
try:
    readme = open(source.replace("UnicodeData.txt", "ReadMe.txt"), encoding="utf-8").read()
    found = re.search(r"Version (\d+\.\d+\.\d+)", readme)
    if found:
        version = found.group(1)
except OSError:
    pass
rows = "\n".join("    {0x%04X, 0x%04X, %d, %d}," % run for run in runs)
sys.stdout.write(f"""// Written by tools/make_uppercase_table.py from UnicodeData.txt {version}; do not edit.
// Unicode's simple uppercase mapping of the Basic Multilingual Plane, where it goes both ways.
#include "uppercase_table.h"

namespace sim::text {{

// One run a line.
// clang-format off
const UppercaseRun kUppercaseRuns[] = {{
{rows}
}};
// clang-format on
const std::size_t kUppercaseRunCount = sizeof kUppercaseRuns / sizeof kUppercaseRuns[0];

}}  // namespace sim::text
""")
