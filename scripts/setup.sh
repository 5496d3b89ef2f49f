#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages and builds it into
# build/ (the program folder is build/corvane/). Safe to run again: a
# rebuild never touches what the program wrote in its folder.
#
#   scripts/setup.sh            everything: the program, its tests,
#                               benchmarks, fuzz targets and package checks
#   scripts/setup.sh --program  only what the program needs to build and
#                               run, and only the program's targets
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=false
[ "${1:-}" = "--program" ] && program_only=true

# The program: its build, its libraries and plugins, the type of its
# reports and the voice's speech synthesiser.
packages=(
    cmake ninja-build clang pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev
    libgl-dev libxcb1-dev fonts-liberation espeak-ng libsodium-dev
)
# The tests, benchmarks, fuzz targets and the package's checks.
if ! $program_only; then
    packages+=(
        libclang-rt-14-dev libbenchmark-dev postgresql sox e2fsprogs
        xvfb xdotool openbox x11-utils imagemagick poppler-utils sqlite3 libsqlite3-dev
        cups printer-driver-cups-pdf python3
        dpkg-dev lintian desktop-file-utils appstream help2man
    )
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
if $program_only; then
    cmake --build build -j"$(nproc)" --target corvane corvane-report corvane-copy-clients \
        voice program_folder
else
    cmake --build build -j"$(nproc)"
fi
