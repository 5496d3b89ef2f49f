#!/usr/bin/env bash
# Times the on-screen test item by item on a real X display (Xvfb, 1024x768,
# under the openbox window manager), as a client meets it.
# Usage: bench/bench_presentation_display.sh [build folder, default build]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
exec "$here"/tests/smoke/with_wm.sh 1024x768 "$build"/bench/bench_presentation \
    --benchmark_filter=BM_EachItemAfterEnter
