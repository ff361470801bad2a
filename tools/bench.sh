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
build/bench/bench/lookup_bench "$@"
