#!/usr/bin/env bash
# The whole test suite: ring 1 (native, simulated Windows, sanitizers), then rings 2 and 3
# (built for Windows, run under Wine), then every fuzz target for a short while
# (FUZZ_SECONDS each, 20 unless set; tools/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

status=0
for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" || status=1
done
tools/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
exit $status
