#!/usr/bin/env bash
# A newcomer's first start: the real program over a copy of the program
# folder with no pretest database yet and the settings file scripts/run.sh
# writes (the demo disk, nothing else). The main menu must come up with no
# box before or over it, and Alt+X must end the program. Runs on the
# display that with_wm.sh starts:
#   with_wm.sh 1280x1024 first_start_smoke.sh PROGRAM_FOLDER
# Exits 77 (skipped) where xdotool is not installed.
set -u
program_dir=$1
[ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null || exit 77

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cp "$program_dir"/corvane "$program_dir"/CORVANE32.MDB "$program_dir"/OrgCVNClnt.mdb \
   "$program_dir"/*.TXT "$work"/
mkdir "$work"/disks
cp -r "$program_dir"/disks/demo-pretest "$work"/disks/
rm -f "$work"/disks/*/CVNTEST.JNL
printf '[Path]\nFilePath=disks/demo-pretest\n' >"$work"/cvntest.ini

unset QT_QPA_PLATFORM
"$work"/corvane >"$work"/out.txt 2>&1 &
app_pid=$!

# Every window of the program on the screen, one "id name" a line.
windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
    done
}
menu=
for _ in $(seq 1 120); do
    menu=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -1)
    [ -n "$menu" ] && break
    # The splash ("Initializing...") may come first, nothing else.
    others=$(windows | grep -v -e ' Corvane$' -e ' Initializing\.\.\.$' -e '^[0-9]* $' || true)
    if [ -n "$others" ]; then
        echo "a window other than the main menu came up first:"
        echo "$others"
        exit 1
    fi
    sleep 0.5
done
if [ -z "$menu" ]; then
    echo "the main menu did not appear"
    cat "$work"/out.txt
    exit 1
fi
# What start-up asks comes just after the menu shows: give it time.
sleep 3
others=$(windows | grep -v "^$menu " || true)
if [ -n "$others" ]; then
    echo "beside the main menu:"
    echo "$others"
    exit 1
fi
[ -f "$work"/CVNClnt.mdb ] || { echo "no pretest database was made"; exit 1; }
xdotool windowfocus --sync "$menu" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
for _ in $(seq 1 300); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "Alt+X did not end the program"
    exit 1
fi
wait "$app_pid"
status=$?
app_pid=
echo "the main menu came up alone; the program ended with status $status"
exit "$status"
