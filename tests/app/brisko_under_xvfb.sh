#!/usr/bin/env bash
# Starts the real brisko binary on a virtual X display with the sample disc
# in D:, finds its window by title, presses Escape and checks that the
# program ends by itself, with exit code 0.
# Usage: brisko_under_xvfb.sh BRISKO_BINARY SAMPLE_TOC
set -uo pipefail
brisko=$1
toc=$2

if [ "${BRISKO_XVFB_INNER:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
  done
  BRISKO_XVFB_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
BRISKO_DRIVES="D=$toc" "$brisko" &
pid=$!
if ! window=$(timeout 20 xdotool search --sync --name '^Brisko$' | head -n1) || [ -z "$window" ]; then
  echo "FAIL: no window titled Brisko appeared"
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "found window $window"
# No window manager runs here: give the window the focus directly.
xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    rc=$?
    echo "brisko ended with exit code $rc"
    exit "$rc"
  fi
  sleep 0.1
done
echo "FAIL: brisko still runs 10 s after Escape"
kill "$pid" 2>/dev/null
exit 1
