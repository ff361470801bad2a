#!/usr/bin/env bash
# Line and branch coverage of ring 1: the unit tests against the simulated machine, built
# with gcc --coverage and without sanitizers (build/coverage). Prints the summaries of the
# library (support/) and of the simulation (platform/simulated/), and the library's lines
# with branches that no test takes; the full report, with every branch, is
# build/coverage/report/index.html (and report.txt beside it).
#
#   tools/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage

build=build/coverage
find "$build" -name '*.gcda' -delete  # counts of this run only
ctest --preset coverage >"$build/ctest.log" 2>&1 || {
    cat "$build/ctest.log"
    echo "coverage: the tests failed" >&2
    exit 1
}
tail -n 3 "$build/ctest.log"

# Branches that only exceptions or code the compiler proved dead could take are not counted:
# natively the library is built with exceptions, for Windows without.
mkdir -p "$build/report"
gcovr --root . --object-directory "$build" --filter 'support/' --filter 'platform/simulated/' \
    --exclude-directories "$build/CMakeFiles" \
    --exclude-throw-branches --exclude-unreachable-branches -j "$(nproc)" \
    --json "$build/coverage.json" --html-details "$build/report/index.html" \
    --html-title "InstallSupport: ring 1 coverage"

report() {  # title, filter, then gcovr options
    local title=$1 filter=$2
    shift 2
    echo
    echo "== $title"
    gcovr --root . --add-tracefile "$build/coverage.json" --filter "$filter" "$@"
}
{
    report "library (support/), lines" 'support/'
    report "library (support/), branches" 'support/' --branches
    report "simulation (platform/simulated/), lines" 'platform/simulated/'
    report "simulation (platform/simulated/), branches" 'platform/simulated/' --branches
} >"$build/report.txt"

for filter in support/ platform/simulated/; do
    echo
    echo "== $filter"
    gcovr --root . --add-tracefile "$build/coverage.json" --filter "$filter" --print-summary \
        --txt /dev/null | grep -E '^(lines|branches):'
done
echo
echo "== support/: lines whose branches are not all taken (file:line taken/branches)"
python3 - "$build/coverage.json" <<'EOF'
import json, sys
for entry in json.load(open(sys.argv[1]))["files"]:
    if not entry["file"].startswith("support/"):
        continue
    for line in entry["lines"]:
        branches = line.get("branches", [])
        taken = sum(1 for b in branches if b["count"] > 0)
        if branches and taken < len(branches):
            print(f'{entry["file"]}:{line["line_number"]} {taken}/{len(branches)}')
EOF
echo
echo "coverage: report in $build/report/index.html and $build/report.txt"
