#!/usr/bin/env bash
# The real screen reader against the real brisko binary: on a virtual X
# display with openbox, a D-Bus session with the AT-SPI bus, Orca with its
# speech written to its debug log, and two virtual drives; every lookup goes
# to a port where nothing listens, so the answer is the failure text.
# Checks that Orca speaks the result box's name, the failure text after a
# key other than Return was pressed first, the drive list's caption and a
# new disc ID after another drive is picked.
# Usage: orca_under_xvfb.sh BRISKO_BINARY SAMPLE_TOC OTHER_TOC
set -uo pipefail
brisko=$1
toc=$2
other=$3

if [ "${BRISKO_ORCA_INNER:-}" = "" ]; then
  for tool in xvfb-run dbus-run-session xdotool openbox orca /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
  done
  BRISKO_ORCA_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$0" "$@"
fi
if [ "$BRISKO_ORCA_INNER" = 1 ]; then
  BRISKO_ORCA_INNER=2 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=ja_JP.UTF-8 HOME=$work XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
log=$work/orca.debug

# Until `pattern` is among Orca's spoken lines, or `ceiling` seconds.
spoken() {
  local pattern=$1 ceiling=${2:-60} deadline=$((SECONDS + ${2:-60}))
  while [ "$SECONDS" -le "$deadline" ]; do
    grep -a "SPEECH OUTPUT" "$log" 2>/dev/null | grep -aq -- "$pattern" && return 0
    sleep 0.2
  done
  echo "FAIL: Orca did not speak \"$pattern\" within $ceiling s; it spoke:"
  grep -a "SPEECH OUTPUT" "$log" | sed 's/^/  /'
  exit 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately &
openbox >/dev/null 2>&1 &
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null
# Orca writes its debug log through a block buffer: line-buffered here, so
# that each spoken line can be waited for as it comes.
/usr/bin/python3 - "$log" >"$work/orca.out" 2>&1 <<'PY' &
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
sys.argv = ["orca", "--replace", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
PY
spoken "Screen reader on" 120

BRISKO_DRIVES="D=$toc;E=$other" BRISKO_SOURCES=cddb BRISKO_SERVERS=127.0.0.1:1 "$brisko" &
spoken "Brisko" 180
# A key other than Return first (Orca says "left control"), then Return on 取得.
xdotool key ctrl+Home
spoken "control"
xdotool key Return
spoken "情報を取得できませんでした"
spoken "接続を拒否されたか、届きませんでした"
spoken "結果"
# Back to the drive list (the focus sits in the result box), and E:.
xdotool key shift+Tab
spoken "ＣＤドライブ"
# The new disc ID, spoken as the notification ("通知") it comes in.
xdotool key Down
spoken "通知 [0-9a-f]\{8\}"
echo "Orca spoke:"
grep -a "SPEECH OUTPUT" "$log" | sed 's/^/  /'
