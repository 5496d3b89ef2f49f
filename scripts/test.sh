#!/usr/bin/env bash
# Sets up, builds and runs every test (the fuzz targets run briefly).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
ctest --output-on-failure -j"$(nproc)"
