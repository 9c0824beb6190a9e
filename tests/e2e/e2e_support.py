"""e2e_support.py - What the black-box tests share: the local servers they
start, the request lines and result texts they expect, the character set
of the locale they run under, and the report of a run that failed."""

import os
import socket
import subprocess
import sys
import time

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SAMPLES = os.path.join(SOURCE_DIR, "samples")
CDDB_SERVER = os.path.join(SOURCE_DIR, "tools", "cddb_server.py")
# The ceiling of a local server's start, in seconds: the wait ends when it
# announces its port; Python starting on a loaded machine can take long.
LISTENER_START_S = 120

FAILURE = "情報を取得できませんでした"
# The reasons of the failure text's lines the black-box cases meet, behind
# the server's name and "：".
UNREACHABLE = "接続を拒否されたか、届きませんでした"
NO_ENTRY = "このディスクの情報はありません"
REFUSED = "500 Unknown developer email"
# The line that follows a refusal of the client's name.
REGISTER_HINT = "登録したクライアント名が必要です（brisko.conf の [hello] client / version で設定）"


def failure_text(lines, line_end):
    """The failure text: its first line and `lines` (a server's name, "：" and
    its reason; the hint), each line but the last ending in `line_end`."""
    return line_end.join([FAILURE] + lines)


def controlled_database(work, samples_db):
    """A database holding the sample disc with terminal controls in its
    titles (ESC sequences, BEL, DEL, a tab), which every character set
    carries; the titles as the program shows them are CONTROLLED_TITLES."""
    db = os.path.join(work, "controlled-db")
    os.makedirs(os.path.join(db, "folk"))
    with open(os.path.join(samples_db, "folk", "1a033903"), "rb") as f:
        entry = f.read()
    entry = entry.replace(b"DTITLE=The Brisko Ensemble / Harbour Lights",
                          b"DTITLE=The Brisko\x1b[2J Ensemble / Harbour\x1b]0;owned\x07 Lights")
    entry = entry.replace(b"TTITLE1=Salt and Rope", b"TTITLE1=Salt\x7f and\tRope")
    with open(os.path.join(db, "folk", "1a033903"), "wb") as f:
        f.write(entry)
    return db


# Title, artist and track titles of the controlled sample disc, as shown.
CONTROLLED_TITLES = ("Harbour ]0;owned  Lights", "The Brisko [2J Ensemble",
                     ["Morning Tide", "Salt  and Rope", "Lantern Walk"])


def request(command, hello):
    """A request line as a local CDDB server logs it."""
    return "GET /~cddb/cddb.cgi?cmd=%s&%s HTTP/1.0" % (command, hello)


def result_text(title, artist, minutes, seconds, tracks, line_end):
    """The lookup's result text, every line ending in `line_end`."""
    lines = ["アルバムタイトル：" + title, "アーチスト名　　：" + artist,
             "トータル時間　　：%d分%d秒" % (minutes, seconds), ""]
    lines += ["%02d %s" % (i + 1, t) for i, t in enumerate(tracks)]
    return "".join(line + line_end for line in lines)


def unused_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_listener(script, work, name, options):
    """A local server (script) on a free loopback port: its process and port."""
    port_file = os.path.join(work, name + ".port")
    process = subprocess.Popen(
        [sys.executable, script, "--port", "0", "--port-file", port_file] + options,
        stdout=subprocess.DEVNULL)
    # The server writes the file whole, under another name first.
    deadline = time.monotonic() + LISTENER_START_S
    while not os.path.exists(port_file):
        if process.poll() is not None:
            raise RuntimeError("%s ended with status %d before announcing its port"
                               % (name, process.returncode))
        if time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise RuntimeError("waited %d s for %s to announce its port; it did not"
                               % (LISTENER_START_S, name))
        time.sleep(0.025)
    with open(port_file) as f:
        return process, int(f.read())


def logged_lines(path):
    """The request lines a local server logged; none when it logged nothing."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="latin-1") as f:
        return f.read().splitlines()


def locale_charset(locale):
    """Python's name of the character set Brisko speaks under `locale`;
    servers for a Shift_JIS client answer in it as well."""
    return "shift_jis" if locale.upper().endswith((".SJIS", ".SHIFT_JIS")) else "utf-8"


def stop_processes(processes, wait_s):
    """Ends each of `processes` (None for one never started) that still runs:
    asked first, killed when it has not ended within `wait_s` seconds."""
    for proc in processes:
        if proc is not None and proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(wait_s)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def print_outputs(work, names):
    """Prints the files `names` of the directory `work` (the program's and
    the servers' output), for the log of a failed run."""
    for name in names:
        path = os.path.join(work, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        print("---- %s%s" % (path, "" if text else " (empty)"))
        if text:
            print(text, end="" if text.endswith("\n") else "\n")


OUTPUT_SCHEMA = os.path.join(SOURCE_DIR, "tests", "e2e", "brisko_output.schema.json")


def json_document(test, out):
    """`out` of brisko --format json: UTF-8 whatever the locale, one
    document that the output schema (the README's description) accepts.
    The document, parsed."""
    import json
    import jsonschema
    document = json.loads(out.decode("utf-8"))
    with open(OUTPUT_SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(document), key=str)
    test.assertEqual([e.message for e in errors], [], out)
    return document
