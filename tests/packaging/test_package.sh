#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks it with lintian,
# installs it, uses it as an ordinary user (the report command on the demo
# disk, the program's main menu on a virtual display), and purges it.
# Usage: test_package.sh BUILD_FOLDER SOURCE_FOLDER
# Exits 77 (skipped) where it cannot run: not root, or a tool missing.
set -u
build=$1
source=$2
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
for tool in cpack dpkg lintian desktop-file-validate runuser Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: a corvane package is installed on this computer already"
    exit 77
fi

work=$(mktemp -d)
chmod 755 "$work"
installed=
cleanup() {
    [ -n "$installed" ] && dpkg --purge corvane >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The package.
(cd "$build" && cpack -G DEB -B "$work/pack" >"$work/cpack.txt" 2>&1) ||
    { cat "$work/cpack.txt"; fail "cpack"; }
deb=$(ls "$work"/pack/corvane_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.txt"; fail "cpack made no package"; }
echo "built $(basename "$deb")"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
grep -v 'root privileges' "$work/lintian.txt"
grep -q '^E:' "$work/lintian.txt" && fail "lintian reports errors"

# Installed.
dpkg -i "$deb" >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; fail "dpkg -i"; }
installed=1
dpkg -L corvane >"$work/files.txt"
for command in corvane corvane-report corvane-copy-clients; do
    [ "$(command -v $command)" = "/usr/bin/$command" ] || fail "$command is not on the PATH"
done
desktop-file-validate /usr/share/applications/corvane.desktop || fail "desktop-file-validate"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net /usr/share/metainfo/example.corvane.Corvane.metainfo.xml \
        >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
fi
before=$(find /usr/share/corvane -newer "$work/files.txt" | wc -l)

# An ordinary user, with a home of its own.
home="$work/home"
mkdir -p "$home"
chown nobody "$home"
as_user() { runuser -u nobody -- env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="${DISPLAY:-}" "$@"; }
site="$home/.local/share/corvane"

as_user corvane-report --disk "$site/disks/demo-pretest" --client 2 >"$work/report.txt" \
    2>"$work/report-err.txt" || { cat "$work/report-err.txt"; fail "corvane-report"; }
grep -q 'Maria Delgado' "$work/report.txt" || fail "the report does not name the demo disk's client"
[ -f "$site/cvntest.ini" ] || fail "no settings file in the site folder $site"

# The program: the main menu on the demo disk of the site folder, ended with
# Alt+X. The pretest database is there already, so that no first-start
# message stands before the menu.
as_user cp /usr/share/corvane/OrgCVNClnt.mdb "$site/CVNClnt.mdb"
cat >"$work/start.sh" <<'INNER'
#!/usr/bin/env bash
as_user() { runuser -u nobody -- env -i HOME="$HOME_OF_USER" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$@"; }
as_user corvane >"$WORK/program.txt" 2>&1 &
pid=$!
window=$("$SOURCE"/tests/smoke/main_menu_window.sh)
[ -n "$window" ] || { echo "the main menu did not appear"; cat "$WORK/program.txt"; kill $pid; exit 1; }
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { echo "Alt+X did not end the program"; kill $pid; exit 1; }
wait $pid
INNER
chmod 755 "$work/start.sh"
chown nobody "$work/start.sh"
SOURCE="$source" WORK="$work" HOME_OF_USER="$home" "$source"/tests/smoke/with_wm.sh 1024x768 "$work/start.sh" ||
    fail "the installed program"
grep -q 'FilePath=disks/demo-pretest' "$site/cvntest.ini" || fail "the program did not open on the demo disk"
grep -qi 'SystemDB' "$site/cvntest.ini" || fail "the program wrote no settings into the site folder"
after=$(find /usr/share/corvane -newer "$work/files.txt" | wc -l)
[ "$before" = "$after" ] || fail "the program wrote into its installed folder"

# Purged: nothing of the package is left.
dpkg --purge corvane >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; fail "dpkg --purge"; }
installed=
left=0
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=1
    fi
done <"$work/files.txt"
[ -e /usr/share/corvane ] && { echo "left behind: /usr/share/corvane"; left=1; }
[ "$left" -eq 0 ] || fail "files of the package are left after the purge"
echo "1 passed, 0 failed"
