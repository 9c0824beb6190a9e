#!/usr/bin/env bash
# Times the window's start: from the program's exec to the first map of a
# window on a private Xvfb server (bench/first_map.c), for `brisko` as
# installed (on the sample disc, the CDDB source asking a port where nothing
# listens) in turn with two references, a bare Qt dialog
# (bench/bare_qt_dialog.cpp) and a plain Qt dialog with the main window's
# controls and Japanese captions (bench/controls_qt_dialog.cpp), RUNS of
# each (30 by default). Prints the median and quartiles of each and the
# ratios of the medians; bench/window_start.py says what is measured how.
# A Release build goes to $BRISKO_BENCH_BUILD (build/bench-ui by default);
# $BRISKO_BENCH_PROGRAM names other brisko programs to time, separated by
# colons. bench/window_start_instructions.sh counts instructions instead.
# Usage: bench/window_start_time.sh [RUNS]
set -euo pipefail
bench_ui=ON
source "$(dirname "$0")/common.sh"
bench_build
python3 bench/window_start.py time "$build" "${1:-30}"
