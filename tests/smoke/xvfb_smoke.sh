#!/usr/bin/env bash
# Starts the real program over a copy of the program folder (its demo disk
# in use), waits for the main menu and ends it with Alt+X: the program must
# exit with status 0. Runs on the display that with_wm.sh starts:
#   with_wm.sh 1280x1024 xvfb_smoke.sh PROGRAM_FOLDER
# Exits 77 (skipped) where xdotool is not installed.
set -u
. "$(dirname "$0")"/program_copy.sh "$1"
cp "$program_dir"/OrgCVNClnt.mdb "$work"/CVNClnt.mdb
cp -r "$program_dir"/disks "$work"/disks
rm -f "$work"/disks/*/CVNTEST.JNL
printf '[Path]\r\nFilePath=disks/demo-pretest\r\nNetPath=c:\r\nSndPath=%s\r\n' "$program_dir" \
    >"$work"/cvntest.ini

unset QT_QPA_PLATFORM

"$work"/corvane >"$work"/out.txt 2>&1 &
app_pid=$!
window=$("$(dirname "$0")"/main_menu_window.sh)
if [ -z "$window" ]; then
    echo "the main menu did not appear"
    cat "$work"/out.txt
    exit 1
fi
end_with_alt_x "$window" "the main menu came up"
