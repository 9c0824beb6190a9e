#!/usr/bin/env python3
"""lookup_e2e.py - The title lookup as a user sees it, with the real brisko binary.

Brisko runs in a private network (tools/offline_sandbox.py) where the two
CDDB host names lead to local servers on loopback addresses, with a virtual
drive holding a sample disc, on an Xvfb display. The driver presses Enter
(the default button runs the lookup), clicks into the result box, selects
all and copies, reads the clipboard with xclip and compares it byte for byte
with the text expected; then it compares the request lines each local server
received with the exact lines expected.

Exit status: 0 passed, 1 failed, 77 skipped (no private namespaces here).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SANDBOX = os.path.join(SOURCE_DIR, "tools", "offline_sandbox.py")
FULL_BACKLOG = os.path.join(SOURCE_DIR, "tools", "full_backlog.py")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import fetch_and_copy, find_window, run, start_lookup, start_xvfb  # noqa: E402
SAMPLES = os.path.join(SOURCE_DIR, "samples")
SKIP = 77

FIRST_HOST, FIRST_ADDRESS = "www.gnudb.org", "127.0.0.2"
SECOND_HOST, SECOND_ADDRESS = "gnudb.gnudb.org", "127.0.0.3"
HOSTNAME = "brisko-e2e"
HELLO = "hello=root+%s+Tavrel+1.15&proto=4" % HOSTNAME
FAILURE = "情報を取得できませんでした"


def request(command):
    return "GET /~cddb/cddb.cgi?cmd=%s&%s HTTP/1.0" % (command, HELLO)


def lookup_text(title, artist, minutes, seconds, tracks):
    """The result text as the program holds it: every line ends in CR LF."""
    lines = ["アルバムタイトル：" + title, "アーチスト名　　：" + artist,
             "トータル時間　　：%d分%d秒" % (minutes, seconds), ""]
    lines += ["%02d %s" % (i + 1, t) for i, t in enumerate(tracks)]
    return "".join(line + "\r\n" for line in lines)


PLAIN_REQUESTS = [request("stat"),
                  request("cddb+query+1a033903+3+150+19157+40795+825"),
                  request("cddb+read+folk+1a033903")]
PLAIN_TEXT = lookup_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                         ["Morning Tide", "Salt and Rope", "Lantern Walk"])

# name: (disc, first server up, second server up, expected text,
#        requests the first receives, requests the second receives)
CASES = {
    "plain": ("sample.toc", True, True, PLAIN_TEXT, PLAIN_REQUESTS, []),
    "japanese": ("japanese.toc", True, True,
                 lookup_text("夏の記憶", "青空楽団", 15, 40,
                             ["夕立", "海辺の駅", "風鈴", "花火のあとで"]),
                 [request("stat"),
                  request("cddb+query+2603aa04+4+150+17250+33980+52111+938"),
                  request("cddb+read+misc+2603aa04")], []),
    "first_down": ("sample.toc", False, True, PLAIN_TEXT, [], PLAIN_REQUESTS),
    "both_down": ("sample.toc", False, False, FAILURE, [], []),
    # The first server's address drops every packet: the client gives up on
    # it by its connect time-out and asks the second.
    "first_silent": ("sample.toc", False, True, PLAIN_TEXT, [], PLAIN_REQUESTS),
    # The same, but the window is closed (Escape) while that connect waits.
    "close_while_connecting": ("sample.toc", False, True, None, [], []),
}
# Cases whose first address drops every packet (tools/full_backlog.py listens there).
SILENT_FIRST = ("first_silent", "close_while_connecting")
# The client's connect time-out: a program that ends later than this after
# Escape may have been let go by the time-out instead of the close.
CONNECT_TIMEOUT_S = 5.0


def clipboard_form(text):
    """The program's CR LF line ends become Qt's LF in the edit box, and so on the clipboard."""
    return text.replace("\r\n", "\n").encode("utf-8")


def logged_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="latin-1") as f:
        return f.read().splitlines()


def run_case(name, brisko, artifacts):
    disc, first_up, second_up, text, first_requests, second_requests = CASES[name]
    work = tempfile.mkdtemp(prefix="brisko-e2e-%s." % name)
    first_log = os.path.join(work, "first.log")
    second_log = os.path.join(work, "second.log")
    sandbox = [sys.executable, SANDBOX, "--hostname", HOSTNAME,
               "--name", "%s=%s" % (FIRST_ADDRESS, FIRST_HOST),
               "--name", "%s=%s" % (SECOND_ADDRESS, SECOND_HOST)]
    db = os.path.join(SAMPLES, "cddb")
    if first_up:
        sandbox += ["--server", "%s --db %s --log %s" % (FIRST_ADDRESS, db, first_log)]
    if second_up:
        sandbox += ["--server", "%s --db %s --log %s" % (SECOND_ADDRESS, db, second_log)]

    command = [brisko]
    pending = os.path.join(work, "connect_pending")
    ended = os.path.join(work, "brisko_ended")
    if name in SILENT_FIRST:
        command = [sys.executable, FULL_BACKLOG, "--listen", FIRST_ADDRESS + ":80",
                   "--pending-file", pending, "--ended-file", ended, "--"] + command

    xvfb, display_name = start_xvfb(work)
    env = dict(os.environ, DISPLAY=display_name, LANG="C.UTF-8", LC_ALL="C.UTF-8",
               QT_QPA_PLATFORM="xcb", BRISKO_DRIVES="D=%s" % os.path.join(SAMPLES, "discs", disc))
    program = None
    try:
        program = subprocess.Popen(sandbox + ["--"] + command, env=env,
                                   stdout=open(os.path.join(work, "brisko.log"), "w"),
                                   stderr=subprocess.STDOUT)
        shot = os.path.join(artifacts, "lookup_e2e_%s.png" % name)
        window = find_window(env)
        if text is None:
            return close_while_connecting(env, window, program, pending, ended, shot, work,
                                          second_log)
        try:
            copied = fetch_and_copy(env, window)
        finally:
            run(["import", "-window", "root", shot], env=env)
        run(["xdotool", "key", "Escape"], env=env)
        program.wait(20)
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            program.wait(20)
        xvfb.terminate()
        xvfb.wait(10)

    failures = []
    expected = clipboard_form(text)
    if copied != expected:
        failures.append("result text differs:\n  expected %r\n  copied   %r" % (expected, copied))
    for label, path, wanted in [("first", first_log, first_requests),
                                ("second", second_log, second_requests)]:
        got = logged_lines(path)
        if got != wanted:
            failures.append("%s server received:\n  %s\nexpected:\n  %s"
                            % (label, "\n  ".join(got), "\n  ".join(wanted)))
    if failures:
        print("\n".join(failures))
        print("work files kept in %s; screenshot %s" % (work, shot))
        return 1
    shutil.rmtree(work)
    print("%s: passed (screenshot %s)" % (name, shot))
    return 0


def close_while_connecting(env, window, program, pending, ended, shot, work, second_log):
    """Starts the lookup, presses Escape once the first connect waits, and
    checks that the program ends by it: long before the connect time-out
    could have let it go, with the second server never asked."""
    start_lookup(env, window)
    while not os.path.exists(pending):
        time.sleep(0.01)
    run(["import", "-window", "root", shot], env=env)
    escaped = time.monotonic()
    run(["xdotool", "key", "Escape"], env=env)
    program.wait()
    # The wrapper noted the moment brisko ended on the same monotonic clock.
    with open(ended) as f:
        status, at = f.read().split()
    seconds = float(at) - escaped
    failures = []
    if int(status) != 0:
        failures.append("brisko ended with status %s" % status)
    if seconds >= CONNECT_TIMEOUT_S:
        failures.append("brisko ended %.2f s after Escape: not by the close" % seconds)
    got = logged_lines(second_log)
    if got:
        failures.append("the second server was asked:\n  " + "\n  ".join(got))
    if failures:
        print("\n".join(failures))
        print("work files kept in %s; screenshot %s" % (work, shot))
        return 1
    shutil.rmtree(work)
    print("close_while_connecting: passed; brisko ended %.3f s after Escape (screenshot %s)"
          % (seconds, shot))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--artifacts", default=os.getcwd(), help="where screenshots go")
    args = parser.parse_args()
    allowed = subprocess.run([sys.executable, SANDBOX, "--check"], capture_output=True, text=True)
    if allowed.returncode != 0:
        print("SKIPPED: %s" % allowed.stdout.strip())
        return SKIP
    return run_case(args.case, os.path.abspath(args.brisko), args.artifacts)


if __name__ == "__main__":
    sys.exit(main())
