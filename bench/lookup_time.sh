#!/usr/bin/env bash
# Times complete title lookups (status, query, read) against the local CDDB
# server on loopback, through the program's CDDB client and, in turn with it,
# through a plain blocking client that sends the same three requests, for a
# server that answers at once and for servers that take 100 and 400 ms per
# answer. Prints the median time of a lookup of each and their ratio;
# "over_server_ms" is the program's worst command's time beyond the server's
# delay.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build lookup_bench
"$build/bench/lookup_bench" --benchmark_out="$results" --benchmark_out_format=json "$@" \
  >/dev/null 2>&1
python3 - "$results" <<'PYTHON'
import json, sys

print(f"{'server delay':>12}  {'client':>10}  {'blocking':>10}  {'ratio':>5}  {'over_server_ms':>14}")
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if "error_occurred" in run and run["error_occurred"]:
        print(f"{run['name']}: {run.get('error_message', 'failed')}")
        continue
    delay = int(run["name"].split("server_delay_ms:")[1].split("/")[0])
    print(f"{delay:>9} ms  {run['client_ms']:>7.1f} ms  {run['blocking_ms']:>7.1f} ms"
          f"  {run['ratio']:>5.2f}  {run['over_server_ms']:>14.1f}")
PYTHON
