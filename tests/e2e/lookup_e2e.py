#!/usr/bin/env python3
"""lookup_e2e.py - The title lookup as a user sees it, with the real brisko binary.

Brisko runs with a virtual drive holding a sample disc, on an Xvfb display,
and asks local CDDB servers (tools/cddb_server.py) on loopback ports, named
to it through BRISKO_SERVERS as a user names servers; a settings file in a
temporary XDG_CONFIG_HOME fixes the hello words, so the requests have the
same bytes on any machine. One case goes through an HTTP proxy that
http_proxy names (tools/http_proxy.py), with credentials, and checks what
the proxy received too. Two cases name as the first server a loopback
listener whose full queue drops every connection attempt
(tools/full_backlog.py): the lookup gives up on it by the connect time-out
and asks the second, or the window is closed while that connect waits.
One case's first server refuses the client by its name, as the public
service does, and the failure text must carry its own status line and the
hint on registering; in another the titles hold terminal controls, which
the box must show as spaces. The driver presses Enter
(the default button runs the lookup), clicks into the result box, selects
all and copies, reads the clipboard with xclip and compares it byte for byte
with the text expected; then it compares the request lines each local server
received with the exact lines expected.

Each case runs under the locale given with --locale (C.UTF-8 by default).
Under a Shift_JIS locale the local servers answer in Shift_JIS, as servers
for such clients did; the text on the clipboard is the same. (Brisko reads
any encoding under any locale: tests/e2e/encoding_e2e.py.)

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, CONTROLLED_TITLES, REFUSED, REGISTER_HINT,  # noqa: E402
                         SAMPLES, SOURCE_DIR, UNREACHABLE, charset_options, controlled_database, failure_text,
                         locale_charset, logged_lines, request as logged_request, result_text,
                         start_listener, unused_port)
HTTP_PROXY = os.path.join(SOURCE_DIR, "tools", "http_proxy.py")
FULL_BACKLOG = os.path.join(SOURCE_DIR, "tools", "full_backlog.py")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import (LOOKUP_S, fetch_and_copy, find_window, run, start_lookup,  # noqa: E402
                      start_xvfb, wait_for)
from e2e_support import print_outputs  # noqa: E402

HOSTNAME = "brisko-e2e"
HELLO = "hello=e2e+%s+Tavrel+1.15&proto=4" % HOSTNAME
# The reader's time-out, which ends a read after so long without data, is
# raised from its 2 s: on a loaded machine a local server can be that slow
# to answer. A case that waits for the time-out waits 20 s.
SETTINGS = "[hello]\nuser=e2e\nhost=%s\n[cddb]\ntimeout=20000\n" % HOSTNAME
# Through the proxy the servers are named by loopback addresses where
# nothing listens on port 80 (the proxy routes them to the local servers),
# so that a request that missed the proxy still stays on this machine.
PROXY_SERVERS = ("127.0.0.2", "127.0.0.3")
# http_proxy with credentials "e2e" and "pa$$ w", percent-encoded.
PROXY_USERINFO = "e2e:pa%24%24%20w"
PROXY_AUTHORIZATION = "Proxy-Authorization: Basic ZTJlOnBhJCQgdw=="


def request(command):
    return logged_request(command, HELLO)


def lookup_text(title, artist, minutes, seconds, tracks):
    """The result text as the program holds it: every line ends in CR LF."""
    return result_text(title, artist, minutes, seconds, tracks, "\r\n")


PLAIN_REQUESTS = [request("stat"),
                  request("cddb+query+1a033903+3+150+19157+40795+825"),
                  request("cddb+read+folk+1a033903")]
PLAIN_TEXT = lookup_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                         ["Morning Tide", "Salt and Rope", "Lantern Walk"])

# name: (disc, first server up, second server up, expected text (or a
#        function of the two servers' names giving it), requests the first
#        receives, requests the second receives)
CASES = {
    "plain": ("sample.toc", True, True, PLAIN_TEXT, PLAIN_REQUESTS, []),
    "japanese": ("japanese.toc", True, True,
                 lookup_text("夏の記憶", "青空楽団", 15, 40,
                             ["夕立", "海辺の駅", "風鈴", "花火のあとで"]),
                 [request("stat"),
                  request("cddb+query+2603aa04+4+150+17250+33980+52111+938"),
                  request("cddb+read+misc+2603aa04")], []),
    "first_down": ("sample.toc", False, True, PLAIN_TEXT, [], PLAIN_REQUESTS),
    "both_down": ("sample.toc", False, False,
                  lambda names: failure_text([name + "：" + UNREACHABLE for name in names], "\r\n"),
                  [], []),
    # The first server refuses the client by its name (as the public service
    # refuses one it has not registered), the second is down.
    "refused": ("sample.toc", True, False,
                lambda names: failure_text([names[0] + "：" + REFUSED,
                                            names[1] + "：" + UNREACHABLE, REGISTER_HINT], "\r\n"),
                [request("stat")], []),
    # The titles hold terminal controls; the box shows spaces in their place.
    "control_title": ("sample.toc", True, True,
                      lookup_text(CONTROLLED_TITLES[0], CONTROLLED_TITLES[1], 13, 47,
                                  CONTROLLED_TITLES[2]),
                      PLAIN_REQUESTS, []),
    "proxy": ("sample.toc", True, True, PLAIN_TEXT, PLAIN_REQUESTS, []),
    # The first server's address drops every packet: the client gives up on
    # it by its connect time-out and asks the second.
    "first_silent": ("sample.toc", False, True, PLAIN_TEXT, [], PLAIN_REQUESTS),
    # The same, but the window is closed (Escape) while that connect waits.
    "close_while_connecting": ("sample.toc", False, True, None, [], []),
}
# Options of the first server, where a case needs them.
FIRST_SERVER_OPTIONS = {"refused": ["--refuse-client"]}
# Cases whose first address drops every packet (tools/full_backlog.py listens there).
SILENT_FIRST = ("first_silent", "close_while_connecting")
# The client's connect time-out in close_while_connecting: the longest the
# settings take, so that it cannot end the connect within EXIT_S.
CLOSE_CONNECT_TIMEOUT_S = 3600
# The ceiling of brisko's end after Escape: for a program that hangs. Below
# the kernel's own give-up on a connect whose SYNs are dropped (about two
# minutes, after which the second server would be asked), so that in
# close_while_connecting nothing but the close can end the lookup within it.
EXIT_S = 100
# The files of a run whose text a failure report shows.
OUTPUTS = ["brisko.log", "xvfb.log"]


def proxied(line, host):
    """The request line as the client sends it to the proxy: an absolute URL."""
    return line.replace("GET /", "GET http://%s/" % host, 1)


# The local servers and the proxy of a run, stopped however the run ends.
LISTENERS = []


def listen(script, work, name, options):
    """A local server of this run on a free loopback port; its port."""
    process, port = start_listener(script, work, name, options)
    LISTENERS.append(process)
    return port


def stop_listeners():
    for process in LISTENERS:
        process.terminate()
        process.wait(10)


def clipboard_form(text):
    """The program's CR LF line ends become Qt's LF in the edit box, and so on the clipboard."""
    return text.replace("\r\n", "\n").encode("utf-8")


def run_case(name, brisko, artifacts, locale):
    disc, first_up, second_up, text, first_requests, second_requests = CASES[name]
    run_name = name if locale == "C.UTF-8" else "%s@%s" % (name, locale)
    work = tempfile.mkdtemp(prefix="brisko-e2e-%s." % run_name)
    first_log = os.path.join(work, "first.log")
    second_log = os.path.join(work, "second.log")
    proxy_log = os.path.join(work, "proxy.log")
    config = os.path.join(work, "config")
    os.makedirs(os.path.join(config, "brisko"))
    with open(os.path.join(config, "brisko", "brisko.conf"), "w") as f:
        f.write(SETTINGS)
        if name == "close_while_connecting":
            f.write("connect_timeout=%d\n" % (CLOSE_CONNECT_TIMEOUT_S * 1000))
    db = os.path.join(SAMPLES, "cddb")
    if name == "control_title":
        db = controlled_database(work, db)
    answer_options = charset_options(locale_charset(locale))
    ports = []
    for up, log, label in [(first_up, first_log, "first"), (second_up, second_log, "second")]:
        if up:
            options = ["--db", db, "--log", log] + answer_options
            if label == "first":
                options += FIRST_SERVER_OPTIONS.get(name, [])
            ports.append(listen(CDDB_SERVER, work, label, options))
        else:
            ports.append(unused_port())
    servers = ", ".join("127.0.0.1:%d" % port for port in ports)
    if callable(text):
        text = text(["127.0.0.1:%d" % port for port in ports])
    variables = {}
    if name == "proxy":
        routes = []
        for host, port in zip(PROXY_SERVERS, ports):
            routes += ["--route", "%s=127.0.0.1:%d" % (host, port)]
        proxy_port = listen(HTTP_PROXY, work, "proxy", ["--log", proxy_log] + routes)
        servers = ", ".join(PROXY_SERVERS)
        variables["http_proxy"] = "http://%s@127.0.0.1:%d/" % (PROXY_USERINFO, proxy_port)
    command = [brisko]
    pending = os.path.join(work, "connect_pending")
    ended = os.path.join(work, "brisko_ended")
    if name in SILENT_FIRST:
        command = [sys.executable, FULL_BACKLOG, "--listen", "127.0.0.1:%d" % ports[0],
                   "--pending-file", pending, "--ended-file", ended, "--"] + command
    xvfb, display_name = start_xvfb(work)
    env = dict(os.environ, DISPLAY=display_name, LANG=locale, LC_ALL=locale,
               QT_QPA_PLATFORM="xcb", BRISKO_DRIVES="D=%s" % os.path.join(SAMPLES, "discs", disc),
               XDG_CONFIG_HOME=config, BRISKO_SERVERS=servers,
               # The CDDB lookup alone, and no answer kept from before.
               XDG_CACHE_HOME=os.path.join(work, "cache"), BRISKO_SOURCES="cddb")
    for variable in ["http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"]:
        env.pop(variable, None)
    env.update(variables)
    program = None
    shot = os.path.join(artifacts, "lookup_e2e_%s.png" % run_name)
    error = None
    took = {}
    try:
        program = subprocess.Popen(command, env=env,
                                   stdout=open(os.path.join(work, "brisko.log"), "w"),
                                   stderr=subprocess.STDOUT)
        started = time.monotonic()
        window = find_window(env, program)
        # How long the waits took, against their ceilings, for the log.
        took["window"] = time.monotonic() - started
        if text is None:
            return close_while_connecting(env, window, program, pending, ended, shot, work,
                                          second_log)
        try:
            copied = fetch_and_copy(env, window, program)
            took["answer"] = time.monotonic() - started
        finally:
            run(["import", "-window", "root", shot], env=env)
        run(["xdotool", "key", "Escape"], env=env)
        try:
            program.wait(EXIT_S)
        except subprocess.TimeoutExpired:
            raise RuntimeError("brisko still ran %d s after Escape" % EXIT_S)
    except (RuntimeError, subprocess.TimeoutExpired) as failed:
        # A wait reached its ceiling, or the program ended before its time.
        error = failed
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            try:
                program.wait(EXIT_S)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        xvfb.terminate()
        xvfb.wait(EXIT_S)
    if error is not None:
        # Reported once the program has ended, with all it wrote.
        print("%s: %s" % (run_name, error))
        print("work files kept in %s; screenshot %s" % (work, shot))
        print_outputs(work, OUTPUTS)
        return 1

    failures = []
    expected = clipboard_form(text)
    if b"\x1b" in copied:
        failures.append("an ESC byte reached the result box")
    if copied != expected:
        failures.append("result text differs:\n  expected %r\n  copied   %r" % (expected, copied))
    for label, path, wanted in [("first", first_log, first_requests),
                                ("second", second_log, second_requests)]:
        got = logged_lines(path)
        if got != wanted:
            failures.append("%s server received:\n  %s\nexpected:\n  %s"
                            % (label, "\n  ".join(got), "\n  ".join(wanted)))
    if name == "proxy":
        # Each request through the proxy: its absolute URL, then the credentials.
        wanted = []
        for line in first_requests:
            wanted += [proxied(line, PROXY_SERVERS[0]), PROXY_AUTHORIZATION]
        got = logged_lines(proxy_log)
        if got != wanted:
            failures.append("proxy received:\n  %s\nexpected:\n  %s"
                            % ("\n  ".join(got), "\n  ".join(wanted)))
    if failures:
        print("\n".join(failures))
        print("work files kept in %s; screenshot %s" % (work, shot))
        print_outputs(work, OUTPUTS)
        return 1
    shutil.rmtree(work)
    print("%s: passed; window after %.1f s, answer after %.1f s (screenshot %s)"
          % (run_name, took["window"], took["answer"], shot))
    return 0


def close_while_connecting(env, window, program, pending, ended, shot, work, second_log):
    """Starts the lookup, presses Escape once the first connect waits, and
    checks that the program ends by it, with the second server never asked:
    within EXIT_S neither the connect time-out nor the kernel lets the
    connect go, so only the close can have ended it."""
    start_lookup(env, window, program)
    wait_for("the first server's connect to wait (the lookup started)",
             lambda: os.path.exists(pending), LOOKUP_S, interval=0.01)
    run(["import", "-window", "root", shot], env=env)
    run(["xdotool", "key", "Escape"], env=env)
    try:
        program.wait(EXIT_S)
    except subprocess.TimeoutExpired:
        raise RuntimeError("brisko still ran %d s after Escape" % EXIT_S)
    # The wrapper noted brisko's status when it ended.
    with open(ended) as f:
        status = f.read().split()[0]
    failures = []
    if int(status) != 0:
        failures.append("brisko ended with status %s" % status)
    got = logged_lines(second_log)
    if got:
        failures.append("the second server was asked:\n  " + "\n  ".join(got))
    if failures:
        print("\n".join(failures))
        print("work files kept in %s; screenshot %s" % (work, shot))
        print_outputs(work, OUTPUTS)
        return 1
    shutil.rmtree(work)
    print("close_while_connecting: passed (screenshot %s)" % shot)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--artifacts", default=os.getcwd(), help="where screenshots go")
    parser.add_argument("--locale", default="C.UTF-8", help="the locale Brisko runs under")
    args = parser.parse_args()
    try:
        return run_case(args.case, os.path.abspath(args.brisko), args.artifacts, args.locale)
    finally:
        stop_listeners()


if __name__ == "__main__":
    sys.exit(main())
