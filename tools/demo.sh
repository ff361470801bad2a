#!/usr/bin/env bash
# The main job: build the programs and show what was built.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
ls -l build/windows/add_help_shortcut/*.exe build/windows/remove_help_shortcut/*.exe 2>/dev/null || true
