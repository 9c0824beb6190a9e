#!/usr/bin/env bash
# Counts the instructions of the window's start under callgrind, up to the
# first request to map a window: for `brisko` as installed and the two
# references of bench/window_start_time.sh, every thread's and the main
# thread's. The counts repeat from run to run and do not depend on the
# machine's load (valgrind; about ten seconds a program). The same build and
# $BRISKO_BENCH_PROGRAM as bench/window_start_time.sh.
# Usage: bench/window_start_instructions.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BRISKO_BENCH_BUILD:-build/bench-ui}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=ON \
  -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_UI=ON >/dev/null
cmake --build "$build" -j2 >/dev/null
python3 bench/window_start.py instructions "$build" 1
