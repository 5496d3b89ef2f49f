#!/usr/bin/env bash
# Sets up, builds and starts Corvane: installs only what the program needs
# and builds only the program (scripts/test.sh adds the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --program
program=build/corvane
# A newcomer's first start opens on the sample disk's clients rather than
# on a question about drive A:. An existing settings file is left alone.
if [ ! -e "$program/cvntest.ini" ]; then
    disk=disks/pretest
    [ -d "$program/disks/demo-pretest" ] && disk=disks/demo-pretest
    # It will hold the secret code's hash: the user's alone.
    (umask 077 && printf '[Path]\nFilePath=%s\n' "$disk" > "$program/cvntest.ini")
fi
exec "$program/corvane"
