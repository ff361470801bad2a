#!/usr/bin/env bash
# Lays out the tracked C and C++ sources by .clang-format (clang-format 14, Debian's).
#
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   changes nothing; lists what differs and fails if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
case "${1:-}" in
    '') ;;
    --check) mode=(--dry-run -Werror) ;;
    *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac
git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' | xargs -0 clang-format-14 --style=file "${mode[@]}"
