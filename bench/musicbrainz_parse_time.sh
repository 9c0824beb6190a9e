#!/usr/bin/env bash
# Times the parse of MusicBrainz answers of 1, 2 and 4 MiB (a release list of
# a real release repeated, and an answer of nothing but empty objects) and
# prints each time with its ratio to the 1 MiB one: a linear parse gives
# about 2 and 4.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build musicbrainz_parse_bench
"$build/bench/musicbrainz_parse_bench" --benchmark_out="$results" --benchmark_out_format=json \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" >/dev/null 2>&1
python3 - "$results" <<'PYTHON'
import json, sys

runs = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("aggregate_name") == "median"]
base = {}
print(f"{'answer':<24} {'MiB':>4} {'median':>10} {'x 1 MiB':>8}")
for run in runs:
    name, size = run["run_name"].split("/")
    time = run["real_time"]
    base.setdefault(name, time)
    print(f"{name:<24} {size:>4} {time:>7.1f} ms {time / base[name]:>8.2f}")
PYTHON
