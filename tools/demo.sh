#!/usr/bin/env bash
# The main job: build the two programs, lay a sample installation in a fresh Wine prefix, run
# AddHelpShortcut.exe there and show what it decided (its trace), the Programs folder before
# and after and the Start Menu link it wrote, with its fields; then run RemoveHelpShortcut.exe
# and show that the link and its folders are gone again.
#
# Only the shipped files are built (not the tests), with one line on screen per step and the
# build's output in build/windows/demo-build.log. The installation gets a small stand-in for
# the suite's help viewer at the link's target, and the program icon at the link's icon path.
# The prefix lives in build/windows/demo/prefix (kept after the run, so that it can be looked
# at and tools/trace.sh can run programs traced there: DEMO_KEEP=0 removes it); its server is
# ended at the end either way. It is the one prefix the demo makes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
demo=$PWD/$build/demo
log=$PWD/$build/demo-build.log
mkdir -p "$build"
: >"$log"

step() { printf '%s\n' "$*"; }
# A step's command with its output in the log; on failure the log's end is shown.
logged() {
    if ! "$@" >>"$log" 2>&1; then
        echo "failed: $*; the end of $log:" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi
}

step "Installing what is missing (tools/setup.sh; its output in $build/demo-build.log)"
logged tools/setup.sh
step "Configuring the windows preset"
logged cmake --preset windows
step "Building AddHelpShortcut.exe, RemoveHelpShortcut.exe and HelpShortcutActions.dll"
logged cmake --build --preset windows --target AddHelpShortcut RemoveHelpShortcut \
    HelpShortcutActions

export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEPREFIX=$demo/prefix HOME=$demo/home

end_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    section "What the demo leaves"
    printf '  %-28s %6s  the build (its log: %s)\n' "$build" "$(du -sh "$build" | cut -f1)" \
        "$build/demo-build.log"
    if [ "${DEMO_KEEP:-1}" = 0 ]; then
        rm -rf "$demo"
        echo "  $build/demo removed (DEMO_KEEP=0)"
    elif [ -d "$demo" ]; then
        printf '  %-28s %6s  the demo'"'"'s Wine prefix and home, part of the build\n' \
            "$build/demo" "$(du -sh "$demo" | cut -f1)"
        echo "  (DEMO_KEEP=0 removes it; tools/trace.sh runs a program traced in it)"
    fi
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
mkdir -p "$demo/home" "$demo/viewer"
# The tests' template prefix when the tests made one (a copy takes under a second), else a
# new prefix of the demo's own: no template is made for the demo.
template=$PWD/$build/tests/wine-runs/template
if [ -f "$template/ready" ]; then
    cp -a "$template/prefix" "$WINEPREFIX"
else
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
x86_64-w64-mingw32-gcc -Os -municode -mwindows -s -o "$demo/viewer/TALVOHelpViewer.exe" \
    tools/stand_in_viewer.c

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
# What the suite itself would install where the link points: here a stand-in viewer and the
# programs' own icon.
mkdir -p "$install/commonfiles/help/HelpViewer/Graphics"
cp "$demo/viewer/TALVOHelpViewer.exe" "$install/commonfiles/help/HelpViewer/"
cp $build/resources/help_viewer.ico "$install/commonfiles/help/HelpViewer/Graphics/TALVO.ico"
(cd "$install" && find . -type f | sed 's|^\./|  |' | sort)
echo "relinfo.xml:"
sed 's/^/  /' "$install/commonfiles/globalsettings/relinfo.xml"

# --- the installer -----------------------------------------------------------------------
# The show commands a link can hold (ShowWindow's values that the shell stores).
show_command_words() {
    case $1 in
        1) echo "normal window" ;;
        3) echo "maximized window" ;;
        7) echo "minimized window, not activated" ;;
        *) echo "unknown show command $1" ;;
    esac
}

# Whether a Windows path on drive C: of the prefix names a file there.
windows_file_present() {
    local host=$drive${1#[Cc]:}
    [ -f "${host//\\//}" ]
}

show_link() {
    local link=$1 target icon show
    echo "  C:${link#"$drive"}" | tr / '\\'
    lnkinfo "$link" | sed -n '/^Link information:/,/^$/p' |
        grep -E 'Local path|Description|Working directory|Icon location|Icon index|Command line' |
        sed 's/^\t/  /'
    # lnkinfo prints the show command as 0 whatever the file holds: read the header's field.
    show=$(od -An -tu4 -j60 -N4 "$link" | tr -d ' ')
    printf '  Opens in\t\t\t: %s (show command %s)\n' "$(show_command_words "$show")" "$show"

    target=$(lnkinfo "$link" | sed -n 's/^\tLocal path[^:]*: //p' | tr -d '"')
    icon=$(lnkinfo "$link" | sed -n 's/^\tIcon location[^:]*: //p')
    echo "  The working directory is kept unexpanded: each user's own home folder when opened."
    for file in "$target" "$icon"; do
        [ -n "$file" ] || continue
        if windows_file_present "$file"; then
            echo "  present in the installation: $file"
        else
            echo "  not installed in this demo: $file"
        fi
    done
}

show_programs() {
    (cd "$programs_common" && find . -mindepth 1 | sed 's|^\./|  |' | sort)
}
section "The all-users Programs folder before"
show_programs
before=$(show_programs)

# What a program said it read, decided, wrote and removed: its trace, as tools/trace.sh
# gives it.
run_traced() {
    section "$1: its trace"
    tools/trace.sh "$root\\d1\\d2\\d3\\d4\\$1" | sed 's/^/  /'
}
run_traced AddHelpShortcut.exe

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
run_traced RemoveHelpShortcut.exe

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
