#!/usr/bin/env bash
# Builds the bench preset (optimised, no sanitizers) and runs the benchmarks, which print
# their medians and ratios. Arguments go to the benchmark program (e.g. --benchmark_filter=).
#
#   tools/bench.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench
# glibc copies blocks of a few KiB and more with "rep movsb", which on some AMD processors
# runs more than ten times slower when the destination lies a few bytes past the source in
# its page (measured here: 64 KiB in 21.7 us instead of 1.3 us). Where the simulation's file
# copies land is chance, so the vector copy is asked for, which has no such case.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_movsb_threshold=2147483647}
build/bench/bench/lookup_bench "$@"
