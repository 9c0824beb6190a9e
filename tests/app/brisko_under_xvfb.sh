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
  # -noreset: a client leaving (xdotool looking for the window) would make
  # the server reset, and brisko, connecting meanwhile, would find no display.
  BRISKO_XVFB_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$0" "$@"
fi

# Ceilings of the two waits, in seconds: each ends as soon as its event
# comes, and a sanitizer build on a loaded machine can take long to start.
window_s=180
exit_s=100

export QT_QPA_PLATFORM=xcb
BRISKO_DRIVES="D=$toc" "$brisko" &
pid=$!
# Until the window is mapped, or brisko has ended, or the ceiling is reached.
window=
deadline=$((SECONDS + window_s))
while [ -z "$window" ] && kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -le "$deadline" ]; do
  window=$(xdotool search --onlyvisible --name '^Brisko$' 2>/dev/null | head -n1)
  [ -n "$window" ] || sleep 0.2
done
if [ -z "$window" ]; then
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: waited $window_s s for a window titled Brisko; none appeared"
    kill "$pid" 2>/dev/null
  else
    wait "$pid"
    echo "FAIL: brisko ended with exit code $? before its window appeared"
  fi
  exit 1
fi
echo "found window $window"
# No window manager runs here: give the window the focus directly.
xdotool windowfocus --sync "$window"
xdotool key Escape
deadline=$((SECONDS + exit_s))
while [ "$SECONDS" -le "$deadline" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    rc=$?
    echo "brisko ended with exit code $rc"
    exit "$rc"
  fi
  sleep 0.1
done
echo "FAIL: brisko still ran $exit_s s after Escape"
kill "$pid" 2>/dev/null
exit 1
