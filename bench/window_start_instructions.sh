#!/usr/bin/env bash
# Counts the instructions of the window's start under callgrind, up to the
# first request to map a window: for `brisko` as installed and the two
# references of bench/window_start_time.sh, every thread's and the main
# thread's. The counts repeat from run to run and do not depend on the
# machine's load (valgrind; about ten seconds a program). The same build and
# $BRISKO_BENCH_PROGRAM as bench/window_start_time.sh.
# Usage: bench/window_start_instructions.sh
set -euo pipefail
bench_ui=ON
source "$(dirname "$0")/common.sh"
bench_build
python3 bench/window_start.py instructions "$build" 1
