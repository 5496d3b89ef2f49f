#!/usr/bin/env bash
# A newcomer's first start: the real program over a copy of the program
# folder with no pretest database yet and the settings file scripts/run.sh
# writes (the demo disk, nothing else). The main menu must come up with no
# box before or over it, and Alt+X must end the program. Runs on the
# display that with_wm.sh starts:
#   with_wm.sh 1280x1024 first_start_smoke.sh PROGRAM_FOLDER
# Exits 77 (skipped) where xdotool is not installed.
set -u
. "$(dirname "$0")"/program_copy.sh "$1"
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
end_with_alt_x "$menu" "the main menu came up alone"
