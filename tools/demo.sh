#!/usr/bin/env bash
# The main job: build the programs, lay a sample installation in a fresh Wine prefix, run
# AddHelpShortcut.exe there and show the Start Menu link it wrote, with its fields; then run
# RemoveHelpShortcut.exe and show that the link and its folders are gone again.
#
# The prefix lives in build/windows/demo (kept after the run, so that it can be looked at:
# DEMO_KEEP=0 removes it); its server is ended at the end either way.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

build=build/windows
demo=$PWD/$build/demo
export WINE_RUN_DIR=$PWD/$build/tests/wine-runs
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEPREFIX=$demo/prefix HOME=$demo/home

end_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ "${DEMO_KEEP:-1}" = 0 ]; then rm -rf "$demo"; fi
}
trap end_server EXIT

section() { printf '\n== %s\n' "$*"; }

# --- a sample installation ---------------------------------------------------------------
root='C:\Talvo Suite'
folder='Talvo Suite 18'
revision='18.1'
drive=$WINEPREFIX/drive_c
programs_common=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs

section "A fresh Wine prefix: $WINEPREFIX"
rm -rf "$demo"
tools/wine-run --new-prefix "$demo"

section "The installation: $root"
install=$drive/Talvo\ Suite
mkdir -p "$install/d1/d2/d3/d4" "$install/commonfiles/globalsettings"
cp $build/add_help_shortcut/AddHelpShortcut.exe "$install/d1/d2/d3/d4/"
cp $build/remove_help_shortcut/RemoveHelpShortcut.exe "$install/d1/d2/d3/d4/"
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<releaseInfo startMenuFolderName=\"$folder\"" \
        "startMenuShortcutAppendRevision=\"$revision\"/>"
} >"$install/commonfiles/globalsettings/relinfo.xml"
(cd "$install" && find . -type f | sed 's|^\./|  |' | sort)
echo "relinfo.xml:"
sed 's/^/  /' "$install/commonfiles/globalsettings/relinfo.xml"

# --- the installer -----------------------------------------------------------------------
show_link() {
    local link=$1
    echo "  C:${link#"$drive"}" | tr / '\\'

    lnkinfo "$link" | sed -n '/^Link information:/,/^$/p' |
        grep -E 'Local path|Description|Working directory|Icon location|Icon index|Command line' |
        sed 's/^\t/  /'
    # lnkinfo prints the show command as 0 whatever the file holds: read the header's field.
    printf '  Show command (header)\t\t: %s\n' "$(od -An -tu4 -j60 -N4 "$link" | tr -d ' ')"
}

show_programs() {
    (cd "$programs_common" && find . -mindepth 1 | sed 's|^\./|  |' | sort)
}
section "The all-users Programs folder before"
show_programs
before=$(show_programs)

section "AddHelpShortcut.exe"
status=0
wine "$root\\d1\\d2\\d3\\d4\\AddHelpShortcut.exe" || status=$?
echo "exit status: $status"

section "The all-users Programs folder now holds"
show_programs

section "The link"
link="$programs_common/$folder/Help/TALVO Help $revision.lnk"
if [ -f "$link" ]; then
    show_link "$link"
else
    echo "  no link at $link" >&2
    exit 1
fi

# --- the remover -------------------------------------------------------------------------
section "RemoveHelpShortcut.exe"
status=0
wine "$root\\d1\\d2\\d3\\d4\\RemoveHelpShortcut.exe" || status=$?
echo "exit status: $status"

section "The all-users Programs folder now holds"
show_programs
for gone in "$folder/Help/TALVO Help $revision.lnk" "$folder/Help" "$folder"; do
    if [ -e "$programs_common/$gone" ]; then
        echo "  still there: $gone" >&2
        exit 1
    fi
    echo "  gone: $gone"
done
if [ "$(show_programs)" = "$before" ]; then
    echo "  as before the installation"
else
    echo "  not as before the installation" >&2
    exit 1
fi
