#!/usr/bin/env bash
# The shipped programs' benchmark: AddHelpShortcut.exe and RemoveHelpShortcut.exe under Wine,
# run side by side with the least programs doing the same platform work (bench/programs/) and
# with scripted peers run by cscript, all in one fresh prefix with one wineserver kept up for
# the whole run; then their code and data sizes against the least programs'. Prints ratios.
#
#   tools/bench-programs.sh [--rounds N] [--warmup N] [--variant installer|remover=EXE]...
#   tools/bench-programs.sh --scale [--scale-rounds N]
#
# --scale measures instead the shipped remover's search over large Start Menus
# (bench/programs/search_scale.py).
#
# The prefix lives in build/windows/bench-programs and is removed afterwards (BENCH_KEEP=1
# keeps it); its server is ended on every way out.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target AddHelpShortcut RemoveHelpShortcut LeastInstaller \
    LeastRemover LeastInstallerImports LeastRemoverImports ProbeCosts >/dev/null

build=$PWD/build/windows
bench=$build/bench-programs
# The interpreter the build found with pefile, which the measurer reads the programs with.
python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
export WINE_RUN_DIR=$build/tests/wine-runs
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEPREFIX=$bench/prefix HOME=$bench/home

# The measuring process first (a run it started after the server had gone would start a
# server of its own), then the server.
measurer=""
end_server() {
    if [ -n "$measurer" ]; then kill "$measurer" 2>/dev/null || true; wait "$measurer" || true; fi
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ "${BENCH_KEEP:-0}" != 1 ]; then rm -rf "$bench"; fi
}
trap end_server EXIT
trap 'exit 130' INT TERM

rm -rf "$bench"
tools/wine-run --new-prefix "$bench"
# One server for every run: without it each run would start and end a server of its own.
wineserver -p
measure=bench/programs/bench_programs.py
if [ "${1:-}" = --scale ]; then
    measure=bench/programs/search_scale.py
    shift
fi
"$python" "$measure" --prefix-dir "$bench" --build "$build" "$@" &
measurer=$!
status=0
wait "$measurer" || status=$?
measurer=""
exit $status
