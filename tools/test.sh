#!/usr/bin/env bash
# The whole test suite: ring 1 (native, simulated Windows, sanitizers), then rings 2 and 3
# (built for Windows, run under Wine) once with gcc and once with clang (windows-clang: the
# whole ring, as either compiler may get the Windows calls wrong), clang-tidy over the
# project's sources on the clang build (tools/tidy.sh), then every fuzz target for a short
# while (FUZZ_SECONDS each, 20 unless set; tools/fuzz.sh runs them longer), and last the
# sources' layout against .clang-format (tools/format.sh --check). Each build runs as
# its workflow preset (configure, build, test). Ends with one line counting the CTest tests
# of all three builds, after the output of every test that failed (its last lines, so that a
# log that keeps only its end still shows why); exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

status=0
passed=0
failed=0
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
for preset in native windows windows-clang; do
    # The test preset writes CTest's results as JUnit XML; an old file must not stand in for a
    # run that did not happen.
    results=build/$preset/ctest-results.xml
    rm -f "$results"
    cmake --workflow --preset "$preset" || status=1
    if [ "$preset" = windows-clang ]; then
        tools/tidy.sh || status=1
    fi
    if [ ! -f "$results" ]; then
        echo "test: $preset: no test results (the build failed?)" >&2
        status=1
        continue
    fi
    # Passed: ran and passed. Failed: every other test that is not disabled on purpose.
    # CTest's JUnit file lists a test whose program is missing as skipped, and this project
    # skips none.
    if ! counts=$(python3 - "$results" "$preset" "$failures" <<'PY'
import sys, xml.etree.ElementTree as tree
results, preset, failures = sys.argv[1:]
cases = list(tree.parse(results).getroot().iter("testcase"))
statuses = [case.get("status") for case in cases]
ran = statuses.count("run")
with open(failures, "a") as out:
    for case in cases:
        if case.get("status") in ("run", "disabled"):
            continue
        lines = (case.findtext("system-out") or "").rstrip().splitlines()
        out.write(f"--- {preset}: {case.get('name')} ({case.get('status')}), its last lines:\n")
        out.write("".join(f"    {line}\n" for line in lines[-40:]))
print(ran, len(statuses) - ran - statuses.count("disabled"))
PY
    ); then
        echo "test: $preset: unreadable test results $results" >&2
        status=1
        continue
    fi
    read -r p f <<<"$counts"
    passed=$((passed + p))
    failed=$((failed + f))
done
tools/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
tools/format.sh --check || status=1
cat "$failures"
echo "$passed passed, $failed failed"
exit $status
