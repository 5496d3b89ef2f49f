# Sourced by the smoke scripts: a copy of the program folder in $work
# (removed at exit, with the program if still running), and the end of a
# run by Alt+X on the main menu.
#   . program_copy.sh PROGRAM_FOLDER
# Exits 77 (skipped) where there is no display or xdotool is not installed.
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

# Presses Alt+X on the main menu (window id $1) and waits for the program to
# end; exits the script with the program's status, or 1 when it goes on.
end_with_alt_x() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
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
    echo "$2; the program ended with status $status"
    exit "$status"
}
