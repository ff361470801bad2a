#!/usr/bin/env bash
# Runs a Windows program in a Wine prefix and prints its trace: the lines it gave to
# OutputDebugStringW, bare, one per line, as DebugView shows them on Windows (Wine prints them
# among its seh channel's warnings, as C strings; tests/programs/wine_prefix.py reads them).
#
#   tools/trace.sh 'C:\Talvo Suite\d1\d2\d3\d4\AddHelpShortcut.exe' [ARGS...]
#
# The prefix is the demo's (build/windows/demo/prefix, which tools/demo.sh makes and keeps)
# unless TRACE_PREFIX names another; its HOME is the folder beside it. The prefix's server is
# ended afterwards. The program's exit status is the script's.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
prefix=${TRACE_PREFIX:-$source_dir/build/windows/demo/prefix}
if [ ! -f "$prefix/system.reg" ]; then
    echo "trace: no Wine prefix at $prefix (run tools/demo.sh first, or set TRACE_PREFIX)" >&2
    exit 2
fi
if [ $# -eq 0 ]; then
    echo "usage: tools/trace.sh 'C:\\path\\to\\program.exe' [ARGS...]" >&2
    exit 2
fi
export WINEPREFIX=$prefix HOME=${TRACE_HOME:-$(dirname "$prefix")/home}
export WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"
end_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
trap end_server EXIT

status=0
warnings=$(WINEDEBUG=-all,warn+seh wine "$@" 2>&1 >/dev/null) || status=$?
# Debian's interpreter, the one the tests' harness runs on.
printf '%s\n' "$warnings" | /usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import wine_prefix
for text in wine_prefix.debug_output(sys.stdin.read()):
    print(text)
' "$source_dir/tests/programs"
exit $status
