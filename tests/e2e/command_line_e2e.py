#!/usr/bin/env python3
"""command_line_e2e.py - brisko's command line, run as a script runs it.

The real binary, with no display and no Qt platform named, virtual drives
holding the sample discs (BRISKO_DRIVES), a settings file of its own in a
temporary XDG_CONFIG_HOME (fixed hello words), and the local CDDB server
(tools/cddb_server.py) on a loopback port named through BRISKO_SERVERS, or
nothing at all on an unused port. Every case checks the exit status and
standard output and error byte for byte (where output cannot be written,
the cause in the system's words is left to the system); the lookups also
the request lines the server received. Started without an option, the
program wants a window and, having no display, says so in one line. The run's locale (--locale, C.UTF-8 by default) is
Brisko's: under a Shift_JIS locale the server answers in Shift_JIS and the
texts Brisko prints are Shift_JIS bytes (code page 932). Brisko reads any
encoding under any locale (tests/e2e/encoding_e2e.py).

Usage: command_line_e2e.py --brisko PATH [--locale LOCALE] [unittest options]
"""

import argparse
import glob
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, CONTROLLED_TITLES, NO_ENTRY, REFUSED, brisko_environment,  # noqa: E402
                         REGISTER_HINT, charset_options, SAMPLES, UNREACHABLE, controlled_database,
                         failure_text as lookup_failure_text, json_document, locale_charset,
                         logged_lines,
                         request as logged_request, result_text as lookup_text, start_listener,
                         unused_port)

BRISKO = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE

HELLO = "hello=cli+box+Tavrel+1.15&proto=4"
OUTPUT_FAILED = b"74"  # standard output could not be written
SAMPLE_WORDS = b"1a033903 3 150 19157 40795 825\n"
JAPANESE_WORDS = b"2603aa04 4 150 17250 33980 52111 938\n"

# The libraries a command-line lookup that asks no MusicBrainz must not
# load: those of a window (Qt Gui and Widgets, X11, xcb, GL, fontconfig) and
# those of HTTPS (libcurl and any TLS library under it).
WINDOW_LIBRARIES = re.compile(r"^lib(Qt6(Gui|Widgets|XcbQpa|OpenGL)|X11|X11-xcb|xcb|GL|GLX|EGL|OpenGL"
                              r"|fontconfig|freetype)\b")
HTTPS_LIBRARIES = re.compile(r"^lib(curl|ssl|crypto|gnutls|nss3|mbedtls|wolfssl|nghttp2|ssh2|ldap"
                             r"|gssapi_krb5)\b")


def request(command):
    return logged_request(command, HELLO)


# Where the sample disc can be added to MusicBrainz, said after a failed lookup.
SAMPLE_ATTACH = ("brisko: add the disc to MusicBrainz: https://musicbrainz.org/cdtoc/attach"
                 "?id=_QP7WfNBD95JYTkFYuJqI4Vf5f0-&tracks=3&toc=1+3+62036+150+19157+40795\n")


def failure_text(lines):
    """What standard error gets when no server had the entry for the sample
    disc: the failure text with `lines` (the servers' reasons), LF-ended, in
    the locale's character set, then the disc's attach URL."""
    return (lookup_failure_text(lines, "\n") + "\n" + SAMPLE_ATTACH).encode(CHARSET)


def result_text(title, artist, minutes, seconds, tracks):
    """The printed result: LF line ends, in the locale's character set."""
    return lookup_text(title, artist, minutes, seconds, tracks, "\n").encode(CHARSET)


class LocalServer:
    """tools/cddb_server.py on a free loopback port, logging request lines,
    answering in the character set of the run's locale."""

    def __init__(self, work, db, extra=()):
        self.log = os.path.join(work, "requests.log")
        options = ["--db", db, "--log", self.log] + list(extra) + charset_options(CHARSET)
        self.process, self.port = start_listener(CDDB_SERVER, work, "cddb", options)

    def requests(self):
        return logged_lines(self.log)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="brisko-cli.")
        config = os.path.join(self.work, "config")
        os.makedirs(os.path.join(config, "brisko"))
        with open(os.path.join(config, "brisko", "brisko.conf"), "w") as f:
            # The reader's time-out raised from 2 s: a local server on a
            # loaded machine can be that slow.
            f.write("[hello]\nuser=cli\nhost=box\n[cddb]\ntimeout=20000\n")
        discs = os.path.join(SAMPLES, "discs")
        # A clean environment: no display, no Qt platform, no proxy.
        # The CDDB lookup alone, and no answer kept from before.
        self.env = brisko_environment(
            LOCALE, HOME=self.work, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(self.work, "cache"),
            BRISKO_SOURCES="cddb",
            BRISKO_DRIVES="D=%s;E=%s;F=%s" % (os.path.join(discs, "sample.toc"),
                                               os.path.join(discs, "japanese.toc"),
                                               os.path.join(self.work, "no-disc.toc")),
            BRISKO_SERVERS="127.0.0.1:%d" % unused_port())
        self.server = None

    def tearDown(self):
        if self.server is not None:
            self.server.stop()
        shutil.rmtree(self.work)

    def serve(self, db=os.path.join(SAMPLES, "cddb"), extra=()):
        self.server = LocalServer(self.work, db, extra)
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % self.server.port
        return self.env["BRISKO_SERVERS"]

    def brisko(self, *args, user=()):
        # The ceiling is for a run that hangs; a sanitizer build on a loaded
        # machine takes seconds. `user`: the command that runs it as another
        # user (setpriv ...), or nothing.
        ceiling = 120
        try:
            done = subprocess.run(list(user) + [BRISKO] + list(args), env=self.env,
                                  capture_output=True, timeout=ceiling)
        except subprocess.TimeoutExpired as hung:
            self.fail("brisko %s still ran after %d s; it had written:\n%r\n%r"
                      % (" ".join(args), ceiling, hung.stdout, hung.stderr))
        return done.returncode, done.stdout, done.stderr

    def check(self, args, status, stdout, stderr, user=()):
        with self.subTest(args=args):
            self.assertEqual(self.brisko(*args, user=user), (status, stdout, stderr))

    def test_version_and_help(self):
        self.check(["--version"], 0, b"brisko 1.0.2.1\n", b"")
        status, out, err = self.brisko("--help")
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"Usage: "), out)
        for word in (b"--disc-id", b"--lookup", b"--musicbrainz-id", b"--cd-text", b"--drives", b"--version",
                     b"[DRIVE]"):
            self.assertIn(word, out)
        # Every exit status, that of an unwritable output included.
        self.assertIn(b"\nExit status:\n", out)
        for status in (b"0", b"1", b"2", OUTPUT_FAILED):
            self.assertRegex(out, b"\n  " + status + b" +[a-z]")

    def test_output_that_cannot_be_written(self):
        # A full disk, or a reader that has gone: its own status and one
        # line (the system's words for the cause, in the locale's language).
        self.serve()
        modes = [["--version"], ["--help"], ["--disc-id"], ["--lookup"]]
        for args in modes:
            for sink in ("full", "closed pipe"):
                with self.subTest(args=args, sink=sink):
                    if sink == "full":
                        with open("/dev/full", "wb") as full:
                            done = subprocess.run([BRISKO] + args, env=self.env, stdout=full,
                                                  stderr=subprocess.PIPE, timeout=60)
                    else:
                        read_end, write_end = os.pipe()
                        os.close(read_end)
                        try:
                            done = subprocess.run([BRISKO] + args, env=self.env, stdout=write_end,
                                                  stderr=subprocess.PIPE, timeout=60)
                        finally:
                            os.close(write_end)
                    self.assertEqual(done.returncode, int(OUTPUT_FAILED))
                    self.assertTrue(
                        done.stderr.startswith(b"brisko: cannot write to standard output: "),
                        done.stderr)
                    self.assertEqual(done.stderr.count(b"\n"), 1, done.stderr)
                    self.assertTrue(done.stderr.endswith(b"\n"), done.stderr)
                    done.stderr.decode(CHARSET)

    def test_window_without_a_display(self):
        # No DISPLAY, no WAYLAND_DISPLAY: one line that names the options
        # that need none, whether a drive is named or not.
        line = (b"brisko: cannot open the window: no display (DISPLAY and WAYLAND_DISPLAY are not "
                b"set)%s; brisko --lookup and brisko --disc-id need no display\n")
        for platform in (None, "xcb"):
            if platform is not None:
                self.env["QT_QPA_PLATFORM"] = platform
            named = b"" if platform is None else b" with the Qt platform \"xcb\""
            for args in ([], ["D:"], ["cdda://sr0"]):
                self.check(args, 2, b"", line % named)

    def test_drives(self):
        # Each virtual drive with its TOC file and whether it holds a disc
        # (F:'s file is not there: an empty drive); none at all is status 1
        # and no line.
        discs = os.path.join(SAMPLES, "discs")
        self.env["BRISKO_DRIVES"] = "D=%s;F=%s" % (os.path.join(discs, "sample.toc"),
                                                   os.path.join(self.work, "no-disc.toc"))
        self.check(["--drives"], 0, ("D:\t%s\tdisc\nF:\t%s\tno disc\n" % (
            os.path.join(discs, "sample.toc"), os.path.join(self.work, "no-disc.toc"))).encode(CHARSET),
            b"")
        self.env["BRISKO_DRIVES"] = ""
        self.check(["--drives"], 1, b"", b"")

    def test_disc_id(self):
        self.check(["--disc-id"], 0, SAMPLE_WORDS, b"")
        for drive in ["E:", "E", "e:", "e"]:
            self.check(["--disc-id", drive], 0, JAPANESE_WORDS, b"")

    def test_usage_errors_unknown_drives_and_no_disc(self):
        cases = [
            (["--disc-id", "F:"], b"brisko: no audio disc in drive F:\n"),
            (["--lookup", "F"], b"brisko: no audio disc in drive F:\n"),
            (["--disc-id", "Z:"], b"brisko: no drive Z:\n"),
            (["--lookup", "DD"], b"brisko: \"DD\" is not a drive; expected a letter such as D:\n"),
            (["--disc-id", "D:", "E:"], b"brisko: more than one drive named (see brisko --help)\n"),
            (["--disc-id", "--lookup"],
             b"brisko: give one of --disc-id, --lookup, --musicbrainz-id, --cd-text, --submit and --drives"
             b" (see brisko --help)\n"),
            (["--drives", "D:"], b"brisko: --drives takes no drive (see brisko --help)\n"),
            (["--bogus"], b"brisko: Unknown option 'bogus'. (see brisko --help)\n"),
        ]
        for args, stderr in cases:
            self.check(args, 2, b"", stderr)
        self.env["BRISKO_DRIVES"] = ""
        self.check(["--disc-id"], 2, b"", b"brisko: no CD-ROM drive\n")
        self.check(["--lookup"], 2, b"", b"brisko: no CD-ROM drive\n")

    def test_a_drive_the_user_may_not_open(self):
        # As a user outside the group cdrom meets a drive: its device node
        # (mode 0660, owned by root) is there, but open() refuses. The same
        # for a virtual drive whose TOC file the user may not read, whatever
        # CD-Text file lies beside it. Root, whom no mode refuses, runs
        # brisko as the user nobody (setpriv); only root can make a device
        # node, so a user's run has the TOC file alone.
        self.serve()
        os.chmod(self.work, 0o755)
        locked = os.path.join(self.work, "locked.toc")
        shutil.copy(os.path.join(SAMPLES, "discs", "sample.toc"), locked)
        shutil.copy(os.path.join(SAMPLES, "discs", "sample.cdt"),
                    os.path.join(self.work, "locked.cdt"))
        os.chmod(locked, 0)
        drives = {"P": locked}
        user = ()
        if os.geteuid() == 0:
            node = os.path.join(self.work, "sr9")
            os.mknod(node, 0o660 | stat.S_IFBLK, os.makedev(11, 9))
            drives["Q"] = node
            user = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--")
        self.env["BRISKO_DRIVES"] = ";".join("%s=%s" % item for item in drives.items())
        for letter in drives:
            line = (b"brisko: cannot open drive %s: permission denied (is the user in the group "
                    b"cdrom?)\n" % letter.encode())
            for mode in ("--disc-id", "--lookup", "--musicbrainz-id", "--cd-text"):
                self.check([mode, letter + ":"], 2, b"", line, user=user)
        # Not one request: the drive was refused before any server was asked.
        self.assertEqual(self.server.requests(), [])

    def test_cd_text_says_why_in_words(self):
        # Every failure of --cd-text a drive can meet, in words: status 2 for
        # a drive that cannot serve, 1 for a disc without CD-Text.
        os.mkdir(os.path.join(self.work, "folder.toc"))
        empty = os.path.join(self.work, "empty.toc")
        shutil.copy(os.path.join(SAMPLES, "discs", "sample.toc"), empty)
        open(os.path.join(self.work, "empty.cdt"), "wb").close()
        self.env["BRISKO_DRIVES"] += ";G=%s;H=/dev/null;I=%s" % (
            os.path.join(self.work, "folder.toc"), empty)
        cases = [
            ("E:", 1, b"brisko: no CD-Text on the disc in drive E:\n"),
            # A CD-Text file of no bytes at all: not even the header.
            ("I:", 1, b"brisko: no CD-Text on the disc in drive I:\n"),
            ("F:", 2, b"brisko: no audio disc in drive F:\n"),
            ("G:", 2, b"brisko: drive G: is not a CD-ROM drive\n"),
            ("H:", 2, b"brisko: drive H: is not a CD-ROM drive\n"),
            ("Z:", 2, b"brisko: no drive Z:\n"),
        ]
        for drive, status, stderr in cases:
            self.check(["--cd-text", drive], status, b"", stderr)
        # The table of contents says the same of a path that is no drive.
        self.check(["--disc-id", "G:"], 2, b"", b"brisko: drive G: is not a CD-ROM drive\n")

    def test_lookup_finds_the_entry(self):
        self.serve()
        self.check(["--lookup"], 0,
                   result_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                               ["Morning Tide", "Salt and Rope", "Lantern Walk"]), b"")
        self.check(["--lookup", "E:"], 0,
                   result_text("夏の記憶", "青空楽団", 15, 40,
                               ["夕立", "海辺の駅", "風鈴", "花火のあとで"]), b"")
        self.assertEqual(self.server.requests(), [
            request("stat"), request("cddb+query+1a033903+3+150+19157+40795+825"),
            request("cddb+read+folk+1a033903"),
            request("stat"), request("cddb+query+2603aa04+4+150+17250+33980+52111+938"),
            request("cddb+read+misc+2603aa04")])

    def test_json_of_a_cddb_entry_and_the_disc(self):
        # UTF-8 under every locale (a Shift_JIS one too), the schema's shape,
        # the entry's fields and the disc's; then the same entry kept.
        server = self.serve()
        status, out, err = self.brisko("--lookup", "--format", "json", "E:")
        self.assertEqual((status, err), (0, b""))
        document = json_document(self, out)
        self.assertEqual(document["disc"]["cddb_id"], "2603aa04")
        self.assertEqual([t["type"] for t in document["disc"]["tracks"]], ["audio"] * 4)
        self.assertEqual(document["source"], {"name": server, "cached": False})
        self.assertEqual((document["album"], document["artist"]), ("夏の記憶", "青空楽団"))
        self.assertEqual([t["title"] for t in document["tracks"]], ["夕立", "海辺の駅", "風鈴", "花火のあとで"])
        self.assertEqual(document["tracks"][0]["length"], {"seconds": 228, "frames": 17100})
        self.assertEqual(self.brisko("--lookup", "--format=text", "E:"), (0, result_text(
            "夏の記憶", "青空楽団", 15, 40, ["夕立", "海辺の駅", "風鈴", "花火のあとで"]), b""))
        status, out, err = self.brisko("--lookup", "--format", "json", "E:")
        self.assertEqual(json_document(self, out)["source"], {"name": server, "cached": True})
        for option in ("--disc-id", "--musicbrainz-id"):
            status, out, err = self.brisko(option, "--format", "json", "D:")
            self.assertEqual((status, err), (0, b""))
            self.assertEqual(json_document(self, out)["disc"]["musicbrainz_id"], "_QP7WfNBD95JYTkFYuJqI4Vf5f0-")
        self.check(["--lookup", "--format", "xml", "D:"], 2, b"",
                   b"brisko: --format takes \"text\" or \"json\", not \"xml\"\n")

    def test_json_of_a_list(self):
        server = self.serve(self.two_matches())
        status, out, err = self.brisko("--lookup", "--list", "--format", "json", "D:")
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(json_document(self, out)["candidates"], [
            {"number": 1, "source": server, "text": "folk 1a033903 The Brisko Ensemble / Harbour Lights"},
            {"number": 2, "source": server,
             "text": "rock 1a033903 The Brisko Ensemble / Harbour Lights (Live)"}])

    def loaded_libraries(self, *args):
        """The exit status of brisko ARGS and the file names of the shared
        objects the dynamic loader loaded into it, as LD_DEBUG=libs tells."""
        trace = os.path.join(self.work, "ld-debug")
        env = dict(self.env, LD_DEBUG="libs", LD_DEBUG_OUTPUT=trace)
        done = subprocess.run([BRISKO] + list(args), env=env, capture_output=True, timeout=120)
        names = set()
        for path in glob.glob(trace + ".*"):
            with open(path, encoding="latin-1") as f:
                for line in f:
                    found = re.search(r"calling init: (\S+)", line)
                    if found:
                        names.add(os.path.basename(found.group(1)))
            os.remove(path)
        return done.returncode, names

    def test_a_cddb_lookup_loads_no_window_curl_or_tls_library(self):
        self.serve()
        status, names = self.loaded_libraries("--lookup")
        self.assertEqual(status, 0)
        # The trace is read: the C library is always there.
        self.assertTrue(any(name.startswith("libc.so") for name in names), names)
        self.assertEqual(sorted(n for n in names if WINDOW_LIBRARIES.match(n)), [])
        self.assertEqual(sorted(n for n in names if HTTPS_LIBRARIES.match(n)), [])
        self.assertNotIn("brisko_window.so", names)
        self.assertNotIn("brisko_curl.so", names)

    def test_a_musicbrainz_lookup_loads_curl_but_no_window(self):
        # Nothing listens there: the lookup fails, after libcurl was loaded.
        self.env["BRISKO_SOURCES"] = "musicbrainz"
        self.env["BRISKO_MUSICBRAINZ"] = "https://127.0.0.1:%d" % unused_port()
        status, names = self.loaded_libraries("--lookup")
        self.assertEqual(status, 1)
        self.assertIn("brisko_curl.so", names)
        self.assertTrue(any(name.startswith("libcurl") for name in names), names)
        self.assertEqual(sorted(n for n in names if WINDOW_LIBRARIES.match(n)), [])

    def test_lookup_without_an_entry(self):
        # Nothing listens: no server answered.
        nobody = self.env["BRISKO_SERVERS"]
        self.check(["--lookup", "D:"], 1, b"", failure_text([nobody + "：" + UNREACHABLE]))
        # A server that knows no such disc.
        empty = os.path.join(self.work, "empty-db")
        os.makedirs(os.path.join(empty, "misc"))
        server = self.serve(empty)
        self.check(["--lookup", "D:"], 1, b"", failure_text([server + "：" + NO_ENTRY]))
        self.assertEqual(self.server.requests(), [
            request("stat"), request("cddb+query+1a033903+3+150+19157+40795+825")])

    def test_lookup_refused_by_the_client_name(self):
        # The server's own line, then what to do about it; the second
        # server, where nothing listens, still gets its line.
        nobody = self.env["BRISKO_SERVERS"]
        server = self.serve(extra=["--refuse-client"])
        self.env["BRISKO_SERVERS"] = server + ", " + nobody
        self.check(["--lookup", "D:"], 1, b"",
                   failure_text([server + "：" + REFUSED, nobody + "：" + UNREACHABLE,
                                 REGISTER_HINT]))
        self.assertEqual(self.server.requests(), [request("stat")])

    def two_matches(self):
        """A database where the sample disc is filed twice (folk, and rock
        as a live album): its query answers 211 with both."""
        db = os.path.join(self.work, "two-db")
        with open(os.path.join(SAMPLES, "cddb", "folk", "1a033903"), "rb") as f:
            entry = f.read()
        for category, title in (("folk", b"Harbour Lights"), ("rock", b"Harbour Lights (Live)")):
            os.makedirs(os.path.join(db, category))
            with open(os.path.join(db, category, "1a033903"), "wb") as f:
                f.write(entry.replace(b"/ Harbour Lights", b"/ " + title))
        return db

    def test_several_matches_listed_and_chosen(self):
        server = self.serve(self.two_matches())
        query = [request("stat"), request("cddb+query+1a033903+3+150+19157+40795+825")]
        tracks = ["Morning Tide", "Salt and Rope", "Lantern Walk"]
        self.check(["--lookup", "--list", "D:"], 0, (
            "1 %s folk 1a033903 The Brisko Ensemble / Harbour Lights\n"
            "2 %s rock 1a033903 The Brisko Ensemble / Harbour Lights (Live)\n"
            % (server, server)).encode(CHARSET), b"")
        asked = list(query)
        self.assertEqual(self.server.requests(), asked)
        self.check(["--lookup", "--choose", "3", "D:"], 1, b"",
                   ("brisko: --choose 3: there are 2 candidates from %s\n" % server).encode())
        asked += query
        self.assertEqual(self.server.requests(), asked)
        self.check(["--lookup", "--choose", "2", "D:"], 0,
                   result_text("Harbour Lights (Live)", "The Brisko Ensemble", 13, 47, tracks),
                   b"")
        asked += query + [request("cddb+read+rock+1a033903")]
        self.assertEqual(self.server.requests(), asked)
        # The choice is kept: a plain lookup shows it without asking.
        self.check(["--lookup", "D:"], 0,
                   result_text("Harbour Lights (Live)", "The Brisko Ensemble", 13, 47, tracks),
                   b"")
        self.assertEqual(self.server.requests(), asked)
        # --refresh asks again, takes the first, and keeps it in its place.
        for args in (["--lookup", "--refresh", "D:"], ["--lookup", "D:"]):
            self.check(args, 0,
                       result_text("Harbour Lights", "The Brisko Ensemble", 13, 47, tracks), b"")
        asked += query + [request("cddb+read+folk+1a033903")]
        self.assertEqual(self.server.requests(), asked)

    def test_list_with_one_match_prints_the_entry(self):
        self.serve()
        self.check(["--lookup", "--list", "D:"], 0,
                   result_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                               ["Morning Tide", "Salt and Rope", "Lantern Walk"]), b"")

    def test_choice_options_misused(self):
        cases = [
            (["--lookup", "--list", "--choose", "1"],
             b"brisko: give one of --list and --choose (see brisko --help)\n"),
            (["--disc-id", "--list"],
             b"brisko: --list, --choose and --refresh go with --lookup (see brisko --help)\n"),
            (["--disc-id", "--refresh"],
             b"brisko: --list, --choose and --refresh go with --lookup (see brisko --help)\n"),
            (["--lookup", "--choose", "0"], b"brisko: --choose takes a number from 1, not \"0\"\n"),
            (["--lookup", "--choose", "-1"],
             b"brisko: --choose takes a number from 1, not \"-1\"\n"),
            (["--lookup", "--choose", "two"],
             b"brisko: --choose takes a number from 1, not \"two\"\n"),
            (["--lookup", "--choose", "99999999999"],
             b"brisko: --choose takes a number from 1, not \"99999999999\"\n"),
        ]
        for args, stderr in cases:
            self.check(args, 2, b"", stderr)

    def test_controls_in_titles_never_reach_the_output(self):
        self.serve(controlled_database(self.work, os.path.join(SAMPLES, "cddb")))
        status, out, err = self.brisko("--lookup", "D:")
        self.assertEqual((status, err), (0, b""))
        self.assertNotIn(b"\x1b", out)
        title, artist, tracks = CONTROLLED_TITLES
        self.assertEqual(out, result_text(title, artist, 13, 47, tracks))


def main():
    global BRISKO, LOCALE, CHARSET
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--locale", default=LOCALE, help="the locale Brisko runs under")
    args, rest = parser.parse_known_args()
    BRISKO = os.path.abspath(args.brisko)
    LOCALE = args.locale
    CHARSET = locale_charset(LOCALE)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
