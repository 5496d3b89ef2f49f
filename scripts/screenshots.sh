#!/usr/bin/env bash
# Refreshes the pictures of the README and the guides in docs/ from a built
# tree (scripts/setup.sh first): the screens come from the journey test, the
# report page from the PDF that journey prints, and the main menu from the
# real program started on a virtual display over a copy of the program
# folder with the demo disk.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$root/build/corvane
docs=$root/docs
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cmake --build build --target test_journeys corvane >/dev/null
CORVANE_SCREENSHOTS=$work QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
    build/tests/test_journeys pretestOnScreenThenPosttestComparisonPrinted >/dev/null
for shot in clientinfo testitem answergrids supervisor; do
    cp "$work/$shot.png" "$docs/$shot.png"
done
pdftoppm -f 1 -l 1 -r 60 -png -singlefile "$work/comparison.pdf" "$docs/report-page1"
# A chart page: the comparison of the fixture clients, on Letter.
cmake --build build --target test_profilechart >/dev/null
CORVANE_SCREENSHOTS=$work QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
    build/tests/test_profilechart chartOfKnownClients >/dev/null
pages=$(pdfinfo "$work/chart.pdf" | awk '/^Pages:/ {print $2}')
pdftoppm -f "$pages" -l "$pages" -r 60 -png -singlefile "$work/chart.pdf" "$docs/chart"

# The main menu on the demo disk, as a counsellor first sees it.
mkdir "$work/program"
cp "$program"/corvane "$program"/CORVANE32.MDB "$program"/OrgCVNClnt.mdb "$program"/*.TXT \
    "$work/program/"
cp "$program"/OrgCVNClnt.mdb "$work/program/CVNClnt.mdb"
cp -r "$program"/disks "$work/program/disks"
printf '[Path]\r\nFilePath=disks/demo-pretest\r\nNetPath=c:\r\nSndPath=%s\r\n' "$program" \
    >"$work/program/cvntest.ini"
# CORVANE_XVFB_DISPLAY=N takes display :N, where several people share a
# machine and each keeps to their own numbers; otherwise Xvfb picks one.
if [ -n "${CORVANE_XVFB_DISPLAY:-}" ]; then
    Xvfb ":$CORVANE_XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        [ -S "/tmp/.X11-unix/X$CORVANE_XVFB_DISPLAY" ] && break
        sleep 0.1
    done
    echo "$CORVANE_XVFB_DISPLAY" >"$work/display"
else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
fi
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM
"$work/program/corvane" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Corvane$' | head -1)
sleep 1
import -window "$window" "$docs/mainmenu.png"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
wait "$app_pid" || true
app_pid=
echo "docs/: mainmenu.png clientinfo.png testitem.png answergrids.png supervisor.png report-page1.png chart.png"
