#!/usr/bin/env bash
# clang-tidy (Debian's clang-tidy-14) over the project's own sources with the checks of
# .clang-tidy, on the compilation database of the windows-clang build: the code as the shipped
# programs are built from it, on mingw-w64's headers. Any finding fails the run.
#
#   tools/tidy.sh [build-folder]   (default build/windows-clang, configured by its preset)
#
# The default folder is configured when it is not yet, and the headers the build generates
# (the tests' string table) are made first: the sources include them. Nothing else is built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows-clang}
if [ ! -f "$build/compile_commands.json" ]; then
    if [ $# -gt 0 ]; then
        echo "tidy: no $build/compile_commands.json: configure $build first" >&2
        exit 2
    fi
    echo "tidy: configuring the windows-clang preset" >&2
    cmake --preset windows-clang >/dev/null
fi
mapfile -t generated < <(ninja -C "$build" -t targets all |
    sed -n 's/^\([^/][^:]*\.h\): CUSTOM_COMMAND$/\1/p')
if [ ${#generated[@]} -gt 0 ]; then
    cmake --build "$build" --target "${generated[@]}" >/dev/null
fi

# The database of the project's own C++ sources, each once: without the resource scripts
# (windres commands, which clang-tidy cannot read), GoogleTest's sources, and the copies of a
# source that several programs compile alike.
database=$build/tidy
mkdir -p "$database"
python3 - "$root" "$build/compile_commands.json" "$database/compile_commands.json" <<'PY'
import json, os, sys
root, source, target = sys.argv[1:]
own = ("support/", "help_shortcut/", "help_shortcut_actions/", "add_help_shortcut/",
       "remove_help_shortcut/", "resources/", "tests/")
kept, seen = [], set()
for entry in json.load(open(source)):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path.endswith(".cpp") and path.startswith(own) and path not in seen:
        seen.add(path)
        kept.append(entry)
json.dump(kept, open(target, "w"), indent=1)
PY

# Without the command line it prints for every source, nor the count of warnings from
# headers outside the project that clang-tidy leaves unshown; its status is the run's.
run-clang-tidy-14 -quiet -p "$database" -j "${TIDY_JOBS:-8}" \
    -header-filter="^$root/(support|help_shortcut|help_shortcut_actions|platform|tests)/" 2>&1 |
    { grep -v -E '^clang-tidy-14 |^[0-9]+ warnings? generated\.$' || true; }
