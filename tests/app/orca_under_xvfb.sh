#!/usr/bin/env bash
# The real screen reader against the real brisko binary: on a virtual X
# display with openbox, a D-Bus session with the AT-SPI bus, Orca with its
# speech written to its debug log, in ja_JP.UTF-8, and the local CDDB server
# (tools/cddb_server.py) holding every query's answer until the script lets
# it go. Three lookups, each started with Enter in the drive list after
# another drive is picked (its new disc ID heard); while the server holds
# the answer another key is pressed (the focus is then in the result box)
# and heard; then the answer goes, and Orca must speak it: the chooser's
# prompt and the entry its list is on, the result's first line, the failure
# text. Then the About box's text when it opens from the window menu. The
# accessibility tree, read through AT-SPI, names the drive list, the disc ID
# and the result box by their captions.
# Usage: orca_under_xvfb.sh BRISKO_BINARY CDDB_SERVER SAMPLES
set -uo pipefail
brisko=$1
cddb_server=$2
samples=$3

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
# Every wait below ends as soon as what it waits for comes; this is only
# the bound after which the script gives up and says what it waited for.
ceiling=120

# Orca's spoken lines, one an utterance without the quotes and the voice
# Orca's log gives it; a line break within one becomes " / ".
utterances() {
  awk 'function put() { if (text == "") return
                        sub(/^[\047"]/, "", text); sub(/[\047"] ?\[?\{.*$/, "", text); print text; text = "" }
       /^[0-9:.]+ - / { put(); if (sub(/^[0-9:.]+ - SPEECH OUTPUT: /, "")) text = $0; next }
       text != "" { sub(/^ +/, ""); text = text " / " $0 }
       END { put() }' "$log" 2>/dev/null
}
# What Orca said since the last mark counts for the next wait.
heard=0
mark() { heard=$(utterances | wc -l); }
said_since_mark() { utterances | tail -n +"$((heard + 1))"; }

fail() {
  echo "FAIL: $1; Orca spoke:"
  utterances | sed 's/^/  /'
  exit 1
}

# Until Orca, since the last mark, has spoken `pattern` (a grep pattern).
spoken() {
  local deadline=$((SECONDS + ceiling))
  until said_since_mark | grep -aq -- "$1"; do
    [ "$SECONDS" -le "$deadline" ] || fail "Orca did not speak \"$1\" within $ceiling s"
    sleep 0.1
  done
}

# Until `file` holds `times` lines (one unless told) matching `pattern`.
appears_times() {
  local file=$1 pattern=$2 times=$3 deadline=$((SECONDS + ceiling))
  until [ "$(grep -ac -- "$pattern" "$file" 2>/dev/null)" -ge "$times" ]; do
    [ "$SECONDS" -le "$deadline" ] || fail "not $times lines \"$pattern\" in $file within $ceiling s"
    sleep 0.1
  done
}
appears() { appears_times "$1" "$2" 1; }

/usr/libexec/at-spi-bus-launcher --launch-immediately &
openbox >/dev/null 2>&1 &
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null
# Orca writes its debug log through a block buffer: line-buffered here, so
# that each spoken line can be waited for as it comes. Orca also allows one
# Orca a user on the whole machine (it looks for processes named orca, and
# --replace kills them): this one has a display and a D-Bus session of its
# own, and another check running meanwhile, of another build, is no reason
# to stop either.
/usr/bin/python3 - "$log" >"$work/orca.out" 2>&1 <<'PY' &
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
sys.argv = ["orca", "--debug-file=" + log]
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
PY
spoken "Screen reader on"

# One brisko and one local CDDB server for every step: a window and a
# program that stay, as a user's do, and no new application for Orca to
# take up between the steps. The server's database knows the disc in D:
# twice (the chooser), the one in E: once, the one in F: not at all, and it
# holds every query's answer while $work/release is missing.
db=$work/db
mkdir -p "$db/folk" "$db/rock" "$db/misc"
cp "$samples/cddb/folk/1a033903" "$db/folk/"
sed 's|^DTITLE=.*|DTITLE=The Brisko Ensemble / Harbour Lights (Live)|' \
  "$samples/cddb/folk/1a033903" >"$db/rock/1a033903"
cp "$samples/cddb/misc/2603aa04" "$db/misc/"
python3 "$cddb_server" --db "$db" --port-file "$work/port" --log "$work/requests" \
  --release "query=$work/release" &
appears "$work/port" '^[0-9]'
mark
XDG_CACHE_HOME=$work/cache BRISKO_SOURCES=cddb BRISKO_SERVERS=127.0.0.1:$(cat "$work/port") \
  BRISKO_DRIVES="D=$samples/discs/sample.toc;E=$samples/discs/japanese.toc;F=$samples/discs/twelve.toc" \
  "$brisko" &
spoken "^Brisko ダイアログ"
spoken "^取得 プッシュボタン"

# The tree Orca reads, through AT-SPI from outside the program: each
# control's role, name and the caption it is labelled by.
read_tree() {
  /usr/bin/python3 - >"$work/tree" <<'PY'
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
def walk(node):
    labels = [r.get_target(0).get_name() for r in node.get_relation_set()
              if r.get_relation_type() == Atspi.RelationType.LABELLED_BY]
    print("%s|%s|%s" % (node.get_role_name(), node.get_name(), ",".join(labels)))
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i))
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_name() == "brisko":
        walk(app)
PY
}
# The drive list is named by its value, labelled by its caption; the disc
# ID by its value (once read), labelled by "ディスクＩＤ"; the result box by "結果".
deadline=$((SECONDS + ceiling))
for control in "combo box|D:|ＣＤドライブ" "label|1a033903|ディスクＩＤ" "text|結果|結果"; do
  until read_tree && grep -qxF -- "$control" "$work/tree"; do
    [ "$SECONDS" -le "$deadline" ] || {
      echo "FAIL: no \"$control\" (role|name|labelled by) in the accessibility tree:"
      sed 's/^/  /' "$work/tree"
      exit 1
    }
    sleep 0.2
  done
done
echo "-- the accessibility tree names the drive list, the disc ID and the result box"

# To the drive list.
mark
xdotool key Tab Tab
spoken "ＣＤドライブ"

# One lookup a row, each started with Enter in the drive list: the key
# that picks the drive ("" for the one shown) and the disc ID then
# announced; the key pressed while the server holds the answer and what Orca
# says to it; what it must speak once the answer has gone (";" between
# texts, each a grep pattern, in any order).
lookups=(
  "||ctrl+Home|control|このディスクには複数の候補があります。一つ選んでください。"
  "Down|2603aa04|Tab|^閉じる プッシュボタン|アルバムタイトル：夏の記憶"
  "Down|a00ab60c|ctrl+Home|control|情報を取得できませんでした;127.0.0.1:[0-9]*：このディスクの情報はありません"
)
asked=0
for row in "${lookups[@]}"; do
  IFS='|' read -r pick disc_id key reply answers <<<"$row"
  echo "-- lookup of ${disc_id:-the first disc}, $key during the wait"
  if [ -n "$pick" ]; then
    # The new disc ID, spoken as the notification ("通知") it comes in.
    mark
    xdotool key "$pick"
    spoken "通知 $disc_id"
  fi
  rm -f "$work/release"
  xdotool key Return
  asked=$((asked + 1))
  appears_times "$work/requests" "cddb+query" "$asked"
  mark
  xdotool key "$key"
  spoken "$reply"
  mark
  touch "$work/release"
  IFS=';' read -r -a texts <<<"$answers"
  for text in "${texts[@]}"; do spoken "$text"; done
  if [ -z "$pick" ]; then
    # The chooser's list has the focus, on its first entry; Down moves to
    # the second, which Enter takes.
    spoken "^folk 1a033903 The Brisko Ensemble / Harbour Lights\.\?$"
    mark
    xdotool key Down
    spoken "^rock 1a033903 The Brisko Ensemble / Harbour Lights (Live)"
    mark
    xdotool key Return
    spoken "アルバムタイトル：Harbour Lights (Live)"
  fi
  # Back to the drive list: from 閉じる after Tab, else from the result box.
  mark
  if [ "$key" = Tab ]; then xdotool key Tab; else xdotool key shift+Tab; fi
  spoken "ＣＤドライブ"
done

echo "-- the About box"
# The window menu opens on 移動; A is its About item's mnemonic.
mark
xdotool key shift+F10
spoken "移動"
mark
xdotool key a
# Its caption, its text (the name and the version the program itself
# gives, and the copyright) and OK; then OK closes it.
version=$("$brisko" --version | sed 's/^brisko //')
spoken "^バージョン情報 Brisko ダイアログ Brisko バージョン ${version//./\\.} Copyright (c) 2026 The Brisko developers"
spoken "^OK プッシュボタン"
mark
xdotool key Return
spoken "^Brisko ダイアログ"

echo "Orca spoke:"
utterances | sed 's/^/  /'
