#!/usr/bin/env bash
# The whole test suite: ring 1 (native, simulated Windows, sanitizers), then rings 2 and 3
# (built for Windows, run under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

status=0
for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" || status=1
done
exit $status
