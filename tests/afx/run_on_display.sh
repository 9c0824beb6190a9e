#!/usr/bin/env bash
# Runs a Windows test program of the dialog layer under Wine on a display of
# its own: an Xvfb server started here (the first free display number, as
# Xvfb picks it with -displayfd) and stopped on every way out, under the
# Japanese locale (ANSI code page 932), in a Wine prefix of the build tree.
#   run_on_display.sh PROGRAM.exe [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
shift
# Never an inherited prefix: its Wine session would be shared with programs
# that have no display, and the wait for the session's end below would wait
# for theirs.
WINEPREFIX=$(dirname "$program")/wine-prefix
export WINEPREFIX

workdir=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

mkfifo "$workdir/displayfd"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$workdir/displayfd" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
# The display number, once the server listens; a server that cannot start
# closes the pipe with nothing in it.
if ! read -r -t 60 display <"$workdir/displayfd" || [[ -z $display ]]; then
  echo "Xvfb did not start:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$display
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

status=0
"$root/scripts/wine-run" "$program" "$@" || status=$?
# The prefix's server ends with its last program; it must not outlive the display.
wineserver -w || true
exit $status
