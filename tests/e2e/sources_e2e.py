#!/usr/bin/env python3
"""sources_e2e.py - The sources after CDDB, with the real brisko binary.

MusicBrainz is the local web service (tools/musicbrainz_server.py, the
fixtures of samples/musicbrainz) over HTTPS with a certificate made for the
run, trusted through the settings file's [musicbrainz] ca_file; CDDB is the
local server refusing the client by its name (--refuse-client), as the
public service refuses an unregistered one, or nothing at all; CD-Text is
a .cdt file written beside a copy of the sample disc's TOC file at run time
(tools/cdtext_writer.py), with an English and a Japanese block whose titles
are the run's own. Every case has a cache folder of its own.

SourcesCommandLineTest runs without a display: the titles MusicBrainz
supplies, those of the CD-Text source, the default order with every server
down (the CD-Text), the second run of a disc from the cache, and the
outputs of --musicbrainz-id and --cd-text, each byte for byte in the
locale's encoding. SourcesWindowTest runs the window on Xvfb
(tools/brisko_x.py): the MusicBrainz titles copied out of the result box,
and the window closed while MusicBrainz holds its answer.

Usage: sources_e2e.py --brisko PATH [--locale LOCALE] [unittest options]
"""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
from e2e_support import (SAMPLES, SOURCE_DIR, charset_options, json_document,  # noqa: E402
                         logged_lines, print_outputs, result_text, start_listener)
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
import cdtext_writer  # noqa: E402
from brisko_x import (fetch_and_copy, find_window, read_clipboard, run, start_lookup,  # noqa: E402
                      start_xvfb, wait_for)

HTTP_PROXY = os.path.join(SOURCE_DIR, "tools", "http_proxy.py")
# The settings' proxy credentials: a password that needs its quotes in the
# file (";", "," and a leading "@"), and what the proxy receives for them.
PROXY_SETTINGS = '[proxy]\nhost=127.0.0.1\nport=%d\nuser=alice\npassword="@s;cr,t"\n'
PROXY_AUTHORIZATION = "Proxy-Authorization: Basic YWxpY2U6QHM7Y3IsdA=="

BRISKO = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE
JAPANESE = False  # whether LOCALE prefers Japanese CD-Text

SAMPLE_ID = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
JAPANESE_ID = "H3XEMCnNreCiFC17uVdnleONGfs-"
# The titles of samples/musicbrainz for the two sample discs: (title,
# artist, minutes, seconds, tracks); the playing time is the disc's.
SAMPLE_MB = ("Harbour Lights", "The Brisko Ensemble", 13, 47,
             ["Morning Tide", "Salt and Rope", "Lantern Walk"])
JAPANESE_MB = ("夏の記憶", "青空楽団", 15, 40, ["夕立", "海辺の駅", "風鈴", "花火のあとで"])

# The run's own CD-Text for the sample disc (three tracks), titles found
# nowhere else, so that they can only have come from the .cdt file.
CDT_ENGLISH = ("Tide Tables", "The Quay Players", ["Low Water", "Slack Tide", "Spring Flood"])
CDT_JAPANESE = ("潮見表", "岸壁楽団", ["干潮", "潮止まり", "大潮"])

# The ceiling of each wait after the window is closed: for a program that
# hangs.
CLOSE_S = 60
# The largest MusicBrainz answer taken.
MAX_ANSWER = 4 << 20


def text_of(titles, line_end):
    return result_text(*titles, line_end)


def cdt_titles(japanese):
    """The CD-Text entry a lookup gets: (title, artist, minutes, seconds, tracks)."""
    title, artist, tracks = CDT_JAPANESE if japanese else CDT_ENGLISH
    return (title, artist, 13, 47, tracks)


class Run(e2e_support.Run):
    """The work folder, settings, cache and environment of one case
    (e2e_support.Run), with the virtual drives D: to G:, G: a copy of the
    sample disc with the run's CD-Text beside it."""

    def __init__(self, test):
        super().__init__(test, BRISKO, LOCALE, "brisko-sources.", "", settings="[cddb]\ntimeout=20000\n")
        # The sample disc with the run's CD-Text beside it.
        discs = os.path.join(self.work, "discs")
        os.makedirs(discs)
        self.toc = os.path.join(discs, "album.toc")
        self.cdt = os.path.join(discs, "album.cdt")
        shutil.copyfile(os.path.join(SAMPLES, "discs", "sample.toc"), self.toc)
        english, japanese = CDT_ENGLISH, CDT_JAPANESE
        blocks = [
            cdtext_writer.Block(cdtext_writer.JAPANESE, cdtext_writer.MS_JIS,
                                titles=[japanese[0]] + japanese[2],
                                performers=[japanese[1]] * 4, tab_repeats=True),
            cdtext_writer.Block(cdtext_writer.ENGLISH, cdtext_writer.ISO_8859_1,
                                titles=[english[0]] + english[2],
                                performers=[english[1]] * 4),
        ]
        with open(self.cdt, "wb") as f:
            f.write(cdtext_writer.cdt(blocks))
        self.env["BRISKO_DRIVES"] = "D=%s;E=%s;F=%s;G=%s" % (
            os.path.join(SAMPLES, "discs", "sample.toc"), os.path.join(SAMPLES, "discs", "japanese.toc"),
            os.path.join(self.work, "no-disc.toc"), self.toc)

    def refusing_cddb(self):
        self.cddb(["--refuse-client"] + charset_options(CHARSET))

    def proxy(self):
        """The test proxy, named by the settings with alice's credentials:
        the file its request lines go to."""
        log = os.path.join(self.work, "proxy.log")
        process, port = start_listener(HTTP_PROXY, self.work, "proxy", ["--log", log])
        self.processes.append(process)
        with open(self.settings, "a") as f:
            f.write(PROXY_SETTINGS % port)
        os.chmod(self.settings, 0o600)  # no warning about the password
        return log

    def largest_answer(self, disc_id):
        """A fixtures folder whose answer for `disc_id` is a release list of
        no release, 4 MiB of empty objects beside it: the largest answer
        taken, in the shape that costs a parse most."""
        fixtures = os.path.join(self.work, "large-answers")
        os.makedirs(fixtures, exist_ok=True)
        head, tail = b'{"releases": [], "pad": [{}', b']}'
        count = (MAX_ANSWER - len(head) - len(tail)) // 3
        with open(os.path.join(fixtures, disc_id + ".json"), "wb") as f:
            f.write(head + b",{}" * count + tail)
        return fixtures

    def sample_release_line(self):
        """What a lookup the sample disc's MusicBrainz release names says on standard error."""
        return ("brisko: the MusicBrainz release: %s/release/28168935-7c84-5304-af84-d68ee235802d\n"
                % self.env["BRISKO_MUSICBRAINZ"]).encode()

    def sample_attach_line(self):
        """What a failed lookup of the sample disc says last: where to add it."""
        return ("brisko: add the disc to MusicBrainz: %s/cdtoc/attach?id=%s&tracks=3"
                "&toc=1+3+62036+150+19157+40795\n" % (self.env["BRISKO_MUSICBRAINZ"], SAMPLE_ID))


class SourcesCommandLineTest(unittest.TestCase):
    def test_musicbrainz_names_the_disc_cddb_refuses(self):
        run = Run(self)
        run.refusing_cddb()
        run.musicbrainz()
        for drive, titles, disc_id, release in [
                ("D:", SAMPLE_MB, SAMPLE_ID, "28168935-7c84-5304-af84-d68ee235802d"),
                ("E:", JAPANESE_MB, JAPANESE_ID, "7b519c05-6cda-5130-ae2e-169614823d4f")]:
            with self.subTest(drive=drive):
                # The release's page on the configured service, on standard error.
                self.assertEqual(run.brisko("--lookup", drive),
                                 (0, text_of(titles, "\n").encode(CHARSET),
                                  ("brisko: the MusicBrainz release: %s/release/%s\n"
                                   % (run.env["BRISKO_MUSICBRAINZ"], release)).encode()))
                self.assertTrue(run.mb_requests()[-1].startswith(
                    "GET /ws/2/discid/%s?toc=" % disc_id), run.mb_requests())
        # CDDB was asked first, and said no to the client.
        self.assertIn("stat", "\n".join(logged_lines(run.cddb_log)))

    def test_the_settings_proxy_carries_cddb_and_musicbrainz(self):
        # CDDB asks through the proxy with GET and is refused; MusicBrainz
        # then asks through a CONNECT tunnel. Both with alice's credentials.
        run = Run(self)
        run.refusing_cddb()
        run.musicbrainz()
        proxy_log = run.proxy()
        self.assertEqual(run.brisko("--lookup", "D:"),
                         (0, text_of(SAMPLE_MB, "\n").encode(CHARSET), run.sample_release_line()))
        cddb = "GET http://%s/~cddb/cddb.cgi?cmd=" % run.env["BRISKO_SERVERS"]
        mb_address = run.env["BRISKO_MUSICBRAINZ"][len("https://"):]
        lines = logged_lines(proxy_log)
        self.assertEqual(lines[-2:], ["CONNECT %s HTTP/1.1" % mb_address, PROXY_AUTHORIZATION],
                         lines)
        self.assertGreater(len(lines), 2, lines)
        for request, authorization in zip(lines[:-2:2], lines[1:-2:2]):
            self.assertTrue(request.startswith(cddb), lines)
            self.assertEqual(authorization, PROXY_AUTHORIZATION)
        self.assertTrue(run.mb_requests()[-1].startswith("GET /ws/2/discid/%s?toc=" % SAMPLE_ID))

    def test_no_proxy_leaves_cddb_and_musicbrainz_direct_alike(self):
        run = Run(self)
        run.refusing_cddb()
        run.musicbrainz()
        proxy_log = run.proxy()
        for number, no_proxy in enumerate(("127.0.0.1", "127.0.0.0/8", "localhost, 127.0.0.1:1", "*")):
            with self.subTest(no_proxy=no_proxy):
                run.env["no_proxy"] = no_proxy
                # The first run's entry is MusicBrainz's, with its page; the
                # others' the cache's, which keeps no page.
                self.assertEqual(run.brisko("--lookup", "D:"),
                                 (0, text_of(SAMPLE_MB, "\n").encode(CHARSET),
                                  run.sample_release_line() if number == 0 else b""))
                self.assertEqual(logged_lines(proxy_log), [])
                self.assertIn("stat", "\n".join(logged_lines(run.cddb_log)))
                self.assertTrue(run.mb_requests()[-1].startswith(
                    "GET /ws/2/discid/%s?toc=" % SAMPLE_ID))

    def test_the_largest_answer_is_read_through(self):
        # 4 MiB of empty objects and no release: the service knows no entry.
        # (A parse of the square of the size took minutes here, past RUN_S.)
        run = Run(self)
        run.env["BRISKO_SOURCES"] = "musicbrainz"
        run.musicbrainz(fixtures=run.largest_answer(SAMPLE_ID))
        status, out, err = run.brisko("--lookup", "D:")
        self.assertEqual((status, out), (1, b""))
        self.assertEqual(err.decode(CHARSET),
                         "情報を取得できませんでした\nMusicBrainz (127.0.0.1:%d)：このディスクの情報はありません\n"
                         % run.mb_port + run.sample_attach_line())

    def test_a_certificate_refused_is_named(self):
        # The certificate is trusted, but made out to another name.
        run = Run(self)
        run.env["BRISKO_SOURCES"] = "musicbrainz"
        run.musicbrainz(options=["--certificate-names", "DNS:musicbrainz.invalid"])
        status, out, err = run.brisko("--lookup", "D:")
        self.assertEqual((status, out), (1, b""))
        self.assertEqual(err.decode(CHARSET),
                         "情報を取得できませんでした\nMusicBrainz (127.0.0.1:%d)：サーバーの証明書を確認できませんでした\n"
                         % run.mb_port + run.sample_attach_line())
        self.assertEqual(run.mb_requests(), [])

    def test_json_of_musicbrainz_and_cd_text_entries(self):
        # UTF-8 under every locale, in the schema's shape, each entry with
        # the source it came from.
        run = Run(self)
        run.env["BRISKO_SOURCES"] = "musicbrainz"
        run.musicbrainz()
        status, out, err = run.brisko("--lookup", "--format", "json", "E:")
        self.assertEqual((status, err), (0, b""))
        document = json_document(self, out)
        self.assertEqual(document["source"],
                         {"name": "MusicBrainz (127.0.0.1:%d)" % run.mb_port, "cached": False})
        self.assertEqual((document["album"], document["artist"]), JAPANESE_MB[:2])
        self.assertEqual([t["title"] for t in document["tracks"]], JAPANESE_MB[4])

        run.env["BRISKO_SOURCES"] = "cdtext"
        title, artist, tracks = CDT_JAPANESE if JAPANESE else CDT_ENGLISH
        status, out, err = run.brisko("--lookup", "--format", "json", "G:")
        self.assertEqual((status, err), (0, b""))
        document = json_document(self, out)
        self.assertEqual(document["source"], {"name": "CD-Text", "cached": False})
        self.assertEqual((document["album"], document["artist"]), (title, artist))
        self.assertEqual([t["title"] for t in document["tracks"]], tracks)
        status, out, err = run.brisko("--cd-text", "--format", "json", "G:")
        self.assertEqual((status, err), (0, b""))
        self.assertIn(title, "\n".join(json_document(self, out)["cd_text"]))

    def test_cd_text_source(self):
        run = Run(self)
        run.env["BRISKO_SOURCES"] = "cdtext"
        self.assertEqual(run.brisko("--lookup", "G:"),
                         (0, text_of(cdt_titles(JAPANESE), "\n").encode(CHARSET), b""))
        # The sample disc without a .cdt file: no source has an entry.
        status, out, err = run.brisko("--lookup", "E:")
        self.assertEqual((status, out), (1, b""))
        self.assertTrue(err.decode(CHARSET).startswith("情報を取得できませんでした\n"), err)

    def test_default_order_with_servers_down_then_the_cache(self):
        run = Run(self)
        expected = (0, text_of(cdt_titles(JAPANESE), "\n").encode(CHARSET), b"")
        self.assertEqual(run.brisko("--lookup", "G:"), expected)
        # The entry was kept; without its CD-Text, the disc is still named,
        # by the cache alone (every server is still down).
        self.assertTrue(os.listdir(os.path.join(run.work, "cache", "brisko")))
        os.remove(run.cdt)
        self.assertEqual(run.brisko("--lookup", "G:"), expected)

    def test_musicbrainz_id(self):
        run = Run(self)
        cases = [(["--musicbrainz-id"], (0, (SAMPLE_ID + "\n").encode(), b"")),
                 (["--musicbrainz-id", "E:"], (0, (JAPANESE_ID + "\n").encode(), b"")),
                 (["--musicbrainz-id", "F:"], (2, b"", b"brisko: no audio disc in drive F:\n")),
                 (["--musicbrainz-id", "Z:"], (2, b"", b"brisko: no drive Z:\n"))]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run.brisko(*args), expected)

    def test_cd_text_listing(self):
        run = Run(self)
        english = ["Block 0: English (0x09), ISO-8859-1 (0x00)" + ("" if JAPANESE else ", chosen"),
                   "Album title: Harbour Lights", "Album performer: The Brisko Ensemble"]
        for number, title in enumerate(["Morning Tide", "Salt and Rope", "Lantern Walk"], 1):
            english += ["Track %02d title: %s" % (number, title),
                        "Track %02d performer: The Brisko Ensemble" % number]
        japanese = ["Block 1: Japanese (0x69), MS-JIS (0x80), double-byte"
                    + (", chosen" if JAPANESE else ""),
                    "Album title: 港の灯り", "Album performer: ブリスコ合奏団"]
        for number, title in enumerate(["朝の潮", "塩と綱", "ランタン散歩"], 1):
            japanese += ["Track %02d title: %s" % (number, title),
                         "Track %02d performer: ブリスコ合奏団" % number]
        listing = "".join(line + "\n" for line in english + japanese).encode(CHARSET)
        cases = [(["--cd-text"], (0, listing, b"")),
                 (["--cd-text", "E:"], (1, b"", b"brisko: no CD-Text on the disc in drive E:\n")),
                 (["--cd-text", "F:"], (2, b"", b"brisko: no audio disc in drive F:\n"))]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run.brisko(*args), expected)


class SourcesWindowTest(unittest.TestCase):
    """The window on Xvfb, the Japanese sample disc in its one drive."""

    def start_window(self, case):
        self.case = case
        case.env["BRISKO_DRIVES"] = "D=%s" % os.path.join(SAMPLES, "discs", "japanese.toc")
        case.env["QT_QPA_PLATFORM"] = "xcb"
        xvfb, display = start_xvfb(case.work)
        self.addCleanup(lambda: (xvfb.terminate(), xvfb.wait(60)))
        case.env["DISPLAY"] = display
        with open(os.path.join(case.work, "brisko.log"), "w") as log:
            self.program = subprocess.Popen([BRISKO], env=case.env, stdout=log,
                                            stderr=subprocess.STDOUT)
        self.addCleanup(self.stop_program)
        return find_window(case.env, self.program)

    def stop_program(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()

    def shot(self, name):
        run(["import", "-window", "root",
             os.path.join(ARTIFACTS, "sources_e2e_%s@%s.png" % (name, LOCALE))], env=self.case.env)

    def report(self):
        print_outputs(self.case.work, ["brisko.log", "xvfb.log", "musicbrainz.log"])

    def test_musicbrainz_titles_in_the_box(self):
        case = Run(self)
        case.refusing_cddb()
        case.musicbrainz()
        window = self.start_window(case)
        try:
            copied = fetch_and_copy(case.env, window, self.program)
        except RuntimeError:
            self.report()
            raise
        finally:
            self.shot("musicbrainz")
        self.assertEqual(copied, text_of(JAPANESE_MB, "\n").encode("utf-8"))
        run(["xdotool", "key", "Escape"], env=case.env)
        self.assertEqual(self.program.wait(60), 0)

    def test_the_box_names_the_source_being_asked(self):
        # CDDB refuses at once; MusicBrainz holds its answer: meanwhile the
        # box names it, as the failure text would.
        case = Run(self)
        case.refusing_cddb()
        case.musicbrainz(["%s=hold" % JAPANESE_ID])
        # No XDG_RUNTIME_DIR, as over ssh or on a bare X server: the start
        # prints nothing (Qt would warn of it at every start).
        self.assertNotIn("XDG_RUNTIME_DIR", case.env)
        case.env["TMPDIR"] = case.work
        window = self.start_window(case)
        dialog = start_lookup(case.env, window, self.program)
        wait_for("MusicBrainz to receive the request", lambda: case.mb_requests(), 180,
                 interval=0.05)
        expected = ("情報を取得しています…（MusicBrainz (127.0.0.1:%d)）" % case.mb_port).encode("utf-8")
        last = [b""]

        def shown():
            dialog.copy_result_box()
            last[0] = read_clipboard(case.env)
            return last[0] == expected
        try:
            wait_for("the box to name MusicBrainz", shown, 60, interval=0.1)
        except RuntimeError:
            self.report()
            self.fail("the box shows %r, not %r" % (last[0].decode("utf-8", "replace"),
                                                    expected.decode("utf-8")))
        finally:
            self.shot("asking")
        run(["xdotool", "key", "Escape"], env=case.env)
        self.assertEqual(self.program.wait(60), 0)
        with open(os.path.join(case.work, "brisko.log"), encoding="utf-8", errors="replace") as log:
            self.assertEqual(log.read(), "")

    def test_close_during_a_held_answer(self):
        # The answer is let go only after the program has ended.
        self.close_during_the_answer(
            lambda case, release: case.musicbrainz(["%s=after:%s" % (JAPANESE_ID, release)]))

    def test_close_during_the_largest_answer(self):
        # Its transfer and its parse: either ends on the close.
        self.close_during_the_answer(
            lambda case, release: case.musicbrainz(fixtures=case.largest_answer(JAPANESE_ID)))

    def close_during_the_answer(self, serve):
        """Escape once MusicBrainz has the request: the window goes and the
        program ends, with status 0, before the test lets a held answer go
        (makes the file `release`), which it does only once the program has
        ended: neither waits for the server. The waits are bounded only for
        a program that hangs; how soon it ends is no test's to judge on a
        loaded machine, and that a held answer ends on the cancel, not on
        the request's time-out, the transport's tests check
        (AHeldAnswerEndsOnTheCancel)."""
        case = Run(self)
        release = os.path.join(case.work, "release")
        case.refusing_cddb()
        serve(case, release)
        window = self.start_window(case)
        start_lookup(case.env, window, self.program)
        wait_for("MusicBrainz to receive the request", lambda: case.mb_requests(), 180,
                 interval=0.05)
        self.shot("held")
        run(["xdotool", "key", "Escape"], env=case.env)

        def window_gone():
            found = run(["xdotool", "search", "--onlyvisible", "--name", "^Brisko$"],
                        env=case.env)
            return not found.stdout.split()
        try:
            wait_for("the window to go, its answer held", window_gone, CLOSE_S, interval=0.02)
            status = self.program.wait(CLOSE_S)
        except (RuntimeError, subprocess.TimeoutExpired):
            self.report()
            self.fail("the window or brisko was still there %d s after Escape, the answer held" % CLOSE_S)
        finally:
            with open(release, "w"):
                pass
        self.assertEqual(status, 0)


ARTIFACTS = os.getcwd()  # set by main


def main():
    e2e_support.unittest_main(sys.modules[__name__], __doc__)


if __name__ == "__main__":
    main()
