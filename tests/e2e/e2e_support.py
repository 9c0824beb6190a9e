"""e2e_support.py - What the black-box tests share: the local servers they
start, the request lines and result texts they expect, and the character set
of the locale they run under."""

import os
import socket
import subprocess
import sys
import time

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SAMPLES = os.path.join(SOURCE_DIR, "samples")
CDDB_SERVER = os.path.join(SOURCE_DIR, "tools", "cddb_server.py")

FAILURE = "情報を取得できませんでした"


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
    for _ in range(400):
        if os.path.exists(port_file):
            with open(port_file) as f:
                return process, int(f.read())
        time.sleep(0.025)
    process.kill()
    process.wait(10)
    raise RuntimeError("%s did not start" % name)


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
