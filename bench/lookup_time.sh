#!/usr/bin/env bash
# Times complete title lookups (status, query, read) through the program's
# CDDB client against the local CDDB server on loopback, and prints the
# median time of a lookup for a server that answers at once and for servers
# that take 100 and 400 ms per answer. A command may wait at most one of the
# reader's 250 ms sleeps more than the server takes: "over_server_ms" shows
# the worst command's excess.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BRISKO_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=ON \
  -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j2 --target lookup_bench >/dev/null
"$build/bench/lookup_bench" --benchmark_report_aggregates_only=true "$@" |
  grep -E 'Benchmark|---|_median|_max' || true
