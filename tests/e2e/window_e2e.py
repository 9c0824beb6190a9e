#!/usr/bin/env python3
"""window_e2e.py - The window's start and end, with the real brisko binary on Xvfb.

drive_argument: brisko started with one argument, as a user or a desktop
starts it (Exec=brisko %u): a drive letter, a device path, a cdda URI, a
mount point, something that is no drive. The drives are named through
BRISKO_DRIVES; a device path that does not exist on this machine still
names its drive (the map decides real or virtual only when the drive is
read). Which drive the window opened on is read from the window itself:
the driver clicks into the drive list's field, selects all and copies,
and reads the clipboard. Standard error must hold exactly the one line
expected (none when the argument names a drive).

close_in_resolver: the only server is a name that is not in /etc/hosts,
and the system resolver (glibc, through DNS) is pointed at a loopback UDP
port where a stub listens and never answers. Brisko runs under
`unshare --mount`, with its own /etc/resolv.conf and /etc/nsswitch.conf
bind-mounted over the machine's in that mount namespace only. Once the
stub has received the lookup's query, the driver presses Escape: the
window must go while the worker still waits inside getaddrinfo, the query
held unanswered (the resolver would give up only after longer than the
wait for the window); only then does the stub answer that the name does
not exist, and the program must end, with status 0.

Usage: window_e2e.py --brisko PATH --case CASE [--locale LOCALE] [--artifacts DIR]
Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import SAMPLES, SOURCE_DIR, brisko_environment  # noqa: E402
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import (Dialog, find_window, read_clipboard, run, start_lookup, start_xvfb,  # noqa: E402
                      wait_for)

SAMPLE = os.path.join(SAMPLES, "discs", "sample.toc")
# The ceiling of the wait for the window to go after Escape: for a window
# that stays. Below the time glibc waits for the stub before it gives up
# (resolv.conf's timeout times its attempts), so that only the close can
# have taken the window away.
CLOSE_S = 60
RESOLVER_TIMEOUT_S = 30
RESOLVER_ATTEMPTS = 3
# The ceiling of the program's end once the stub has answered.
EXIT_S = 120


def base_env(work, display, locale):
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    config = os.path.join(work, "config")
    os.makedirs(os.path.join(config, "brisko"))
    with open(os.path.join(config, "brisko", "brisko.conf"), "w") as f:
        f.write("[hello]\nuser=e2e\nhost=brisko-e2e\n")
    return brisko_environment(locale, HOME=work, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                              XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, BRISKO_SOURCES="cddb")


def window_gone(env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^Brisko$"], env=env)
    return not (found.returncode == 0 and found.stdout.split())


def selected_drive(env, window):
    """The text of the drive list's field, as select all and copy give it.
    A probe goes onto the clipboard first, so that a copy the window did not
    take yet is told from one that gave the probe back."""
    dialog = Dialog(env, window)
    run(["xdotool", "windowfocus", "--sync", window], env=env)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"probe", env=env,
                       timeout=30)
        dialog.click(65, 17)  # the drive list's field: 51..89 by 11..25
        dialog.keys("ctrl+a", "ctrl+c")
        copied = read_clipboard(env)
        if copied and copied != b"probe":
            return copied.decode("utf-8", "replace")
        time.sleep(0.2)
    raise RuntimeError("the drive list's text did not reach the clipboard")


def run_window(brisko, env, argument, work, name):
    """Starts brisko with `argument`, reads the selected drive, closes the
    window; (drive, exit status, standard error)."""
    error_path = os.path.join(work, name + ".stderr")
    with open(error_path, "wb") as error:
        program = subprocess.Popen([brisko, argument], env=env, stdout=subprocess.DEVNULL,
                                   stderr=error)
        try:
            try:
                window = find_window(env)
                drive = selected_drive(env, window)
                run(["xdotool", "key", "Escape"], env=env)
            except RuntimeError as problem:  # reported with what the program said
                drive = str(problem)
            status = program.wait(30)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait(10)
    with open(error_path, "rb") as f:
        return drive, status, f.read()


def drive_argument(brisko, work, display, locale):
    env = base_env(work, display, locale)
    env["BRISKO_DRIVES"] = "D=/dev/sr0;E=%s;F=/dev/sr1" % SAMPLE

    def no_drive(argument):
        return ("brisko: \"%s\" names no CD drive (the window opens as usual)\n"
                % argument).encode("utf-8")

    # (argument, drive the window opens on, standard error)
    cases = [
        ("D:", "D:", b""),
        ("e", "E:", b""),
        ("/dev/sr0", "D:", b""),
        ("cdda://sr0", "D:", b""),
        ("cdda://sr1/", "F:", b""),
        (SAMPLE, "E:", b""),
        ("Z:", "D:", b"brisko: no drive Z: (the window opens as usual)\n"),
        # "/" is a mount point on every machine, with no drive there.
        ("/", "D:", no_drive("/")),
        ("cdda://sr7", "D:", no_drive("cdda://sr7")),
    ]
    failures = []
    for index, (argument, drive, error) in enumerate(cases):
        got = run_window(brisko, env, argument, work, "case%d" % index)
        if got != (drive, 0, error):
            failures.append("brisko %s: expected (drive, status, stderr) %r, got %r"
                            % (argument, (drive, 0, error), got))
    return failures


class HeldResolver:
    """A UDP listener on a loopback address of its own, port 53, that reads
    DNS queries and holds them unanswered until release(); from then on it
    answers each, held or new, that the name does not exist. `asked` is set
    by the first query."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        for _ in range(50):
            self.address = "127.%d.%d.%d" % (random.randint(1, 254), random.randint(1, 254),
                                             random.randint(2, 254))
            try:
                self.socket.bind((self.address, 53))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no loopback address free for port 53")
        self.asked = threading.Event()
        self.lock = threading.Lock()
        self.held = []
        self.released = False
        self.thread = threading.Thread(target=self.listen, daemon=True)
        self.thread.start()

    def listen(self):
        while True:
            try:
                query, client = self.socket.recvfrom(4096)
            except OSError:
                return
            self.asked.set()
            with self.lock:
                if not self.released:
                    self.held.append((query, client))
                    continue
            self.answer(query, client)

    def release(self):
        with self.lock:
            self.released = True
            held, self.held = self.held, []
        for query, client in held:
            self.answer(query, client)

    def answer(self, query, client):
        """Name Error for `query`: its ID, its recursion flag and its question."""
        end = 12
        while end < len(query) and query[end] != 0:
            end += 1 + query[end]
        question = query[12:end + 5]  # the name, its root label, QTYPE and QCLASS
        flags = bytes([0x80 | (query[2] & 0x01), 0x83])  # QR (and RD); RA, RCODE 3
        try:
            self.socket.sendto(query[:2] + flags + b"\x00\x01" + b"\x00" * 6 + question, client)
        except OSError:
            pass

    def close(self):
        self.socket.close()


def close_in_resolver(brisko, work, display, locale, shot):
    resolver = HeldResolver()
    resolv_conf = os.path.join(work, "resolv.conf")
    with open(resolv_conf, "w") as f:
        f.write("nameserver %s\noptions timeout:%d attempts:%d\n"
                % (resolver.address, RESOLVER_TIMEOUT_S, RESOLVER_ATTEMPTS))
    nsswitch = os.path.join(work, "nsswitch.conf")
    with open(nsswitch, "w") as f:
        f.write("hosts: files dns\n")
    env = base_env(work, display, locale)
    env["BRISKO_DRIVES"] = "D=%s" % SAMPLE
    # Not in /etc/hosts: only DNS can answer, and the stub never does.
    env["BRISKO_SERVERS"] = "cddb.brisko-e2e.example"
    command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount --bind "$1" /etc/resolv.conf && mount --bind "$2" /etc/nsswitch.conf'
               ' && exec "$3"', "sh", resolv_conf, nsswitch, brisko]
    failures = []
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "brisko.log"), "w"))
    try:
        window = find_window(env)
        start_lookup(env, window)
        if not resolver.asked.wait(30):
            return ["the lookup's name query never reached the stub resolver"]
        run(["import", "-window", "root", shot], env=env)
        run(["xdotool", "key", "Escape"], env=env)
        try:
            wait_for("the window to go, the name query unanswered", lambda: window_gone(env), CLOSE_S,
                     interval=0.01)
        except RuntimeError as stayed:
            failures.append(str(stayed))
        resolver.release()
        status = program.wait(EXIT_S)
        if status != 0:
            failures.append("brisko ended with status %d" % status)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait(10)
        resolver.close()
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--case", required=True, choices=["drive_argument", "close_in_resolver"])
    parser.add_argument("--locale", default="C.UTF-8", help="the locale Brisko runs under")
    parser.add_argument("--artifacts", default=os.getcwd(), help="where screenshots go")
    args = parser.parse_args()
    brisko = os.path.abspath(args.brisko)
    run_name = args.case if args.locale == "C.UTF-8" else "%s@%s" % (args.case, args.locale)
    work = tempfile.mkdtemp(prefix="brisko-window-%s." % run_name)
    xvfb, display = start_xvfb(work)
    try:
        if args.case == "drive_argument":
            failures = drive_argument(brisko, work, display, args.locale)
        else:
            shot = os.path.join(args.artifacts, "window_e2e_%s.png" % run_name)
            failures = close_in_resolver(brisko, work, display, args.locale, shot)
    finally:
        xvfb.terminate()
        xvfb.wait(10)
    if failures:
        print("\n".join(failures))
        print("work files kept in %s" % work)
        return 1
    shutil.rmtree(work)
    print("%s: passed" % run_name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
