#!/usr/bin/env bash
# Runs a command on a virtual display of the given size under a real window
# manager (openbox), the way staff and clients see the program: minimising,
# full screen and stacking are then the window manager's, not Qt's own.
# Usage: with_wm.sh WIDTHxHEIGHT command [args...]
# Exits 77 (skipped) where Xvfb, openbox or xdotool is not installed.
set -u
size=$1
shift
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null ||
    exit 77

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work"/display >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
    [ -s "$work"/display ] && break
    sleep 0.1
done
display=$(head -1 "$work"/display)
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$display
openbox --sm-disable >"$work"/wm.txt 2>&1 &
wm_pid=$!
# The window manager is up once it has claimed the root window.
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
export QT_QPA_PLATFORM=xcb
"$@"
