#!/usr/bin/env python3
"""encoding_e2e.py - Entries in every encoding, shown as their characters.

The real brisko binary asks the local CDDB server (tools/cddb_server.py),
which serves the entries of tests/e2e/encodings exactly as they are stored:
one in Shift_JIS, one in EUC-JP, one in Windows-1252 (Latin-1 with accented
capitals, which are half-width katakana bytes in Shift_JIS) and one in
UTF-8, each for the sample disc. No server says which encoding it sends.

- command_line: `brisko --lookup` prints each entry's characters in the
  locale's character set, compared byte for byte: under a UTF-8 locale
  every character, under ja_JP.SJIS every character Shift_JIS has and "?"
  for each it lacks (the Latin-1 letters), never a byte of another
  encoding.
- window: the result box, copied to the clipboard, holds every character
  under every locale.
- cache: an entry stored under ja_JP.SJIS reads the same under ja_JP.UTF-8
  and C.UTF-8 with the server gone, and the cache file holds the title
  lines as the server sent them.

Usage: encoding_e2e.py --brisko PATH --case CASE [--locale LOCALE] [--artifacts DIR]
Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, SAMPLES, SOURCE_DIR, brisko_environment, result_text,  # noqa: E402
                         start_listener, stop_processes)
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import fetch_and_copy, find_window, run, start_xvfb  # noqa: E402

FIXTURES = os.path.join(SOURCE_DIR, "tests", "e2e", "encodings")
SETTINGS = "[hello]\nuser=e2e\nhost=box\n[cddb]\ntimeout=20000\n"
EXIT_S = 30

# Each fixture's titles, as a reader of its language reads them. The sample
# disc is 827 seconds long.
ENTRIES = {
    "shift_jis": ("荒城の月", "滝廉太郎", ["荒城の月", "花", "ソーラン節"]),
    "euc_jp": ("浜辺の歌", "成田為三", ["浜辺の歌", "赤とんぼ", "さくらさくら"]),
    "latin1": ("À la claire fontaine", "Chœur de l'École",
               ["À la claire fontaine", "Frère Jacques", "Ô Canada"]),
    "utf8": ("星めぐりの歌", "宮沢賢治", ["星めぐりの歌", "À la claire fontaine", "Über den Wolken"]),
}


def expected_text(name, line_end):
    title, artist, tracks = ENTRIES[name]
    return result_text(title, artist, 13, 47, tracks, line_end)


def output_bytes(text, locale):
    """What the command line prints under `locale`: UTF-8, or code page 932
    under a Shift_JIS locale with "?" for every character it lacks."""
    if locale.upper().endswith(".SJIS"):
        return text.encode("cp932", errors="replace")
    return text.encode("utf-8")


class Run:
    """A work folder with its settings, and the server serving one fixture."""

    def __init__(self, work, fixture=None):
        self.work = work
        self.config = os.path.join(work, "config")
        os.makedirs(os.path.join(self.config, "brisko"), exist_ok=True)
        with open(os.path.join(self.config, "brisko", "brisko.conf"), "w") as f:
            f.write(SETTINGS)
        self.server = None
        self.port = None
        if fixture is not None:
            self.server, self.port = start_listener(
                CDDB_SERVER, work, "cddb-" + fixture,
                ["--db", os.path.join(FIXTURES, fixture), "--log", os.path.join(work, "requests.log")])

    def env(self, locale, cache=None, port=None):
        port = port if port is not None else self.port
        return brisko_environment(
            locale, HOME=self.work, XDG_CONFIG_HOME=self.config,
            XDG_CACHE_HOME=cache or os.path.join(self.work, "cache-%s" % locale), BRISKO_SOURCES="cddb",
            BRISKO_DRIVES="D=%s" % os.path.join(SAMPLES, "discs", "sample.toc"),
            BRISKO_SERVERS="127.0.0.1:%d" % port)

    def stop(self):
        stop_processes([self.server], EXIT_S)
        self.server = None


def lookup(brisko, env):
    done = subprocess.run([brisko, "--lookup"], env=env, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def command_line(brisko, locale, work, artifacts):
    failures = []
    for name in ENTRIES:
        served = Run(os.path.join(work, name), name)
        try:
            status, out, err = lookup(brisko, served.env(locale))
        finally:
            served.stop()
        wanted = output_bytes(expected_text(name, "\n"), locale)
        if (status, out, err) != (0, wanted, b""):
            failures.append("%s: status %d\n  expected %r\n  printed  %r\n  stderr   %r"
                            % (name, status, wanted, out, err))
    return failures


def window(brisko, locale, work, artifacts):
    failures = []
    for name in ENTRIES:
        served = Run(os.path.join(work, name), name)
        xvfb, display = start_xvfb(served.work)
        env = dict(served.env(locale), DISPLAY=display, QT_QPA_PLATFORM="xcb")
        program = subprocess.Popen([brisko], env=env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(served.work, "brisko.log"), "w"))
        shot = os.path.join(artifacts, "encoding_e2e_%s@%s.png" % (name, locale))
        try:
            copied = fetch_and_copy(env, find_window(env, program), program)
            run(["import", "-window", "root", shot], env=env)
            run(["xdotool", "key", "Escape"], env=env)
            program.wait(EXIT_S)
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            failures.append("%s: %s" % (name, error))
            continue
        finally:
            stop_processes([program], EXIT_S)
            xvfb.terminate()
            xvfb.wait(EXIT_S)
            served.stop()
        wanted = expected_text(name, "\n").encode("utf-8")
        if copied != wanted:
            failures.append("%s: the result box\n  expected %r\n  copied   %r (screenshot %s)"
                            % (name, wanted, copied, shot))
    return failures


def title_lines(data):
    return [line for line in data.split(b"\n") if line.startswith((b"DTITLE=", b"TTITLE"))]


def cache(brisko, locale, work, artifacts):
    failures = []
    for name in ENTRIES:
        folder = os.path.join(work, name)
        kept = os.path.join(folder, "shared-cache")
        served = Run(folder, name)
        try:
            stored = lookup(brisko, served.env("ja_JP.SJIS", cache=kept))
        finally:
            served.stop()
        if stored != (0, output_bytes(expected_text(name, "\n"), "ja_JP.SJIS"), b""):
            failures.append("%s: the lookup under ja_JP.SJIS printed %r" % (name, stored))
            continue
        files = [os.path.join(d, f) for d, _, names in os.walk(kept) for f in names
                 if f == "1a033903"]
        if len(files) != 1:
            failures.append("%s: the cache holds %r" % (name, files))
            continue
        with open(files[0], "rb") as f:
            written = f.read()
        with open(os.path.join(FIXTURES, name, "misc", "1a033903"), "rb") as f:
            sent = f.read()
        if title_lines(written) != title_lines(sent):
            failures.append("%s: the cache file's titles\n  %r\nnot as sent\n  %r"
                            % (name, title_lines(written), title_lines(sent)))
        # The server is gone: the kept entry is the answer, under every locale.
        nobody = Run(folder)
        for reader in ("ja_JP.UTF-8", "C.UTF-8", "ja_JP.SJIS"):
            got = lookup(brisko, nobody.env(reader, cache=kept, port=served.port))
            wanted = (0, output_bytes(expected_text(name, "\n"), reader), b"")
            if got != wanted:
                failures.append("%s kept under ja_JP.SJIS, read under %s:\n  expected %r\n  got      %r"
                                % (name, reader, wanted, got))
    return failures


CASES = {"command_line": command_line, "window": window, "cache": cache}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--locale", default="C.UTF-8")
    parser.add_argument("--artifacts", default=tempfile.gettempdir())
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="brisko-encoding-%s." % args.case)
    failures = CASES[args.case](os.path.abspath(args.brisko), args.locale, work, args.artifacts)
    if failures:
        print("\n".join(failures))
        print("work files kept in %s" % work)
        return 1
    shutil.rmtree(work)
    print("%s@%s: passed" % (args.case, args.locale))
    return 0


if __name__ == "__main__":
    sys.exit(main())
