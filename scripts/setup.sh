#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages and builds it into
# build/ (the program folder is build/corvane/). Safe to run again: a
# rebuild never touches what the program wrote in its folder.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql postgresql qt6-multimedia-dev libgl-dev libxcb1-dev
    libbenchmark-dev fonts-liberation espeak-ng sox e2fsprogs libsodium-dev
    xvfb xdotool openbox x11-utils imagemagick poppler-utils sqlite3 libsqlite3-dev cups printer-driver-cups-pdf python3
    dpkg-dev lintian desktop-file-utils appstream help2man
)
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
cmake --build build -j"$(nproc)"
