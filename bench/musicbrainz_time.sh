#!/usr/bin/env bash
# Times complete MusicBrainz lookups of the sample disc against the local
# HTTPS service on loopback (tools/musicbrainz_server.py), and, in turn with
# them, the curl program fetching the same URL with the same headers and CA
# file. Prints the median time of each and their ratio (target: within 2),
# and the median of curl's own time for the transfer (its time_total, without
# the program's start) with the lookup's ratio to it.
# The rate limit is left out; proxies of the environment too.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build musicbrainz_bench
env -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY \
  "$build/bench/musicbrainz_bench" --benchmark_out="$results" --benchmark_out_format=json "$@" \
  >/dev/null 2>&1
python3 - "$results" <<'PYTHON'
import json, sys

print(f"{'lookup':>10}  {'curl':>10}  {'ratio':>5}  {'curl transfer':>13}  {'ratio':>5}")
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("error_occurred"):
        print(f"{run['name']}: {run.get('error_message', 'failed')}")
        continue
    transfer = run["curl_transfer_ms"]
    print(f"{run['lookup_ms']:>7.1f} ms  {run['curl_ms']:>7.1f} ms  {run['ratio']:>5.2f}"
          f"  {transfer:>10.1f} ms  {run['lookup_ms'] / transfer:>5.2f}")
PYTHON
