#!/usr/bin/env bash
# Waits for the program's main menu on $DISPLAY and prints its window id;
# prints nothing when it has not come within a minute. The offer to add a
# data disk's pretests to a fresh pretest database (the demo disk's, on a
# first start) is left for later on the way.
set -u
leave_offer() {
    local offer
    offer=$(xdotool search --onlyvisible --name '^Pretest Database$' 2>/dev/null | head -1)
    [ -n "$offer" ] || return 1
    xdotool windowfocus --sync "$offer" 2>/dev/null
    xdotool key --clearmodifiers Escape
}
# Searched afresh until found: a window that closes while xdotool walks the
# tree (the splash) makes one search fail.
window=
for _ in $(seq 1 120); do
    if leave_offer; then
        sleep 0.5
        continue
    fi
    window=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || exit 0
# The offer may come up just after the menu: give it a moment.
for _ in $(seq 1 6); do
    sleep 0.5
    leave_offer
done
echo "$window"
