#!/usr/bin/env bash
# The whole test suite: ring 1 (native, simulated Windows, sanitizers), then rings 2 and 3
# (built for Windows, run under Wine) once with gcc and once with clang (windows-clang: the
# whole ring, as either compiler may get the Windows calls wrong), then every fuzz target for
# a short while (FUZZ_SECONDS each, 20 unless set; tools/fuzz.sh runs them longer). Ends with one line
# counting the CTest tests of all three builds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

status=0
passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for preset in native windows windows-clang; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" 2>&1 | tee "$log" || status=1
    # "100% tests passed, 0 tests failed out of 252"
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$summary" ]; then
        status=1
        continue
    fi
    failures=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    failed=$((failed + failures))
    passed=$((passed + total - failures))
done
tools/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
echo "$passed passed, $failed failed"
exit $status
