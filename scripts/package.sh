#!/usr/bin/env bash
# Builds the Debian package build/corvane_VERSION_ARCH.deb from a fresh
# clone: sets up and builds as scripts/setup.sh does, then packs the build
# with CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
cpack -G DEB
ls corvane_*.deb
