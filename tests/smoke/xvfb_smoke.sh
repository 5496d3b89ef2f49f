#!/usr/bin/env bash
# Starts the real program over a copy of the program folder (its demo disk
# in use), waits for the main menu and ends it with Alt+X: the program must
# exit with status 0. Runs on the display that with_wm.sh starts:
#   with_wm.sh 1280x1024 xvfb_smoke.sh PROGRAM_FOLDER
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
xdotool windowfocus --sync "$window" 2>/dev/null || true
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
echo "the program ended with status $status"
exit "$status"
