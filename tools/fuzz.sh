#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target (build/fuzz/fuzz/*_fuzz) for the
# given time, all targets at once. Each starts from a working copy of its seed corpus
# (fuzz/corpus/<target>/ into build/fuzz/corpus/<target>/, which keeps what earlier runs
# found); the repository is not written. A finding fails the run, and its input is kept under
# build/fuzz/findings/<target>/ and printed. Replay one with: build/fuzz/fuzz/<target> <file>
#
#   tools/fuzz.sh [seconds-per-target]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
case "$seconds" in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [seconds-per-target]" >&2; exit 2 ;; esac

tools/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
targets=()
for program in "$build"/fuzz/*_fuzz; do
    [ -x "$program" ] && targets+=("$program")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no targets were built" >&2
    exit 1
fi

echo "fuzz: ${#targets[@]} targets, ${seconds} s each"
pids=()
for program in "${targets[@]}"; do
    name=$(basename "$program")
    corpus=$build/corpus/$name
    findings=$build/findings/$name
    mkdir -p "$corpus" "$findings"
    if [ -d fuzz/corpus/"$name" ]; then
        cp fuzz/corpus/"$name"/* "$corpus"/
    else
        echo "fuzz: $name has no seeds in fuzz/corpus/$name/" >&2
    fi
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$findings/")
    [ -f fuzz/"$name".dict ] && options+=(-dict=fuzz/"$name".dict)
    "$program" "${options[@]}" "$corpus" >"$build/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    name=$(basename "${targets[$i]}")
    log=$build/$name.log
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
        echo "fuzz: $name: no finding in ${runs:-?} runs (${coverage:-cov: ?})"
    else
        status=1
        echo "fuzz: $name: FINDING (log: $log)" >&2
        grep -E 'ERROR:|SUMMARY:|check failed' "$log" | head -5 >&2 || true
        sed -n 's/.*Test unit written to \(.*\)$/fuzz:   input kept: \1/p' "$log" >&2
    fi
done
exit $status
