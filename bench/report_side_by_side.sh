#!/usr/bin/env bash
# Times a report batch of a full pretest disk (51 clients) with and without
# the audit trail's entries (bench_report's BM_BatchFullDisk and
# BM_BatchFullDiskTrailStubbed, the best of five repetitions each) and the
# independent reading of the same disk in Python (bench/read_reports.py,
# the best of five runs), and prints the figures side by side.
#   bench/report_side_by_side.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

CORVANE_BENCH_DISK=$work/disk "$build/bench/bench_report" --benchmark_filter='BM_BatchFullDisk' \
    --benchmark_repetitions=5 --benchmark_format=json >"$work/bench.json" 2>/dev/null
python_ms=$(python3 bench/read_reports.py "$build/corvane" "$work/disk" "$work/read.txt" 5)
python3 - "$work/bench.json" "$python_ms" <<'EOF'
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
python_ms = float(sys.argv[2])


def best(name):
    times = [r for r in runs if r["run_name"] == name and r.get("run_type") == "iteration"]
    fastest = min(times, key=lambda r: r["real_time"])
    return fastest["real_time"], fastest["syncs"]


audited, syncs = best("BM_BatchFullDisk/real_time")
stubbed, _ = best("BM_BatchFullDiskTrailStubbed/real_time")
print("51 reports with the audit trail     %8.1f ms  (%.0f syncs a batch)" % (audited, syncs))
print("51 reports, the trail's writes out  %8.1f ms" % stubbed)
print("independent reading in Python       %8.1f ms" % python_ms)
print("with the trail / without            %8.2f x  (goal: 1.2 or less)" % (audited / stubbed))
print("Python (scale summaries only) / batch %6.1f x" % (python_ms / audited))
EOF
