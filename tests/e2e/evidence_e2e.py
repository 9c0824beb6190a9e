#!/usr/bin/env python3
"""evidence_e2e.py - The disc's own evidence and the way back to MusicBrainz, with the real brisko binary.

MusicBrainz is the local web service (tools/musicbrainz_server.py) over
HTTPS, answering for the sample disc with two editions of one album
(tests/musicbrainz/fixtures/two_editions.json); the sample disc's TOC file
is copied with an `mcn` line holding the second edition's barcode, and with
a `.cdt` file of the run's own CD-Text (tools/cdtext_writer.py). The
desktop's browser is a stand-in on PATH (xdg-open, and a second one named by
BROWSER) that writes down what it was asked to open.

EvidenceCommandLineTest, without a display: --lookup takes the second
edition without asking and names its page; --list shows the evidence; a
disc no source knows gets the attach URL libdiscid gives for its TOC;
--submit opens that URL, or for a disc with CD-Text a private local page
whose form posts the release editor's fields (under a Japanese locale the
Japanese block, jpn/Jpan, its kanji whole; without CD-Text, from the entry a
CDDB server gave and the cache kept), and that page, opened in
headless Chromium, posts them to a local stand-in of /release/add.
EvidenceWindowTest, on Xvfb under openbox: the window shows the second
edition, and the system menu's MusicBrainz items, reached by keyboard,
open the release's page and give the disc back.

Usage: evidence_e2e.py --brisko PATH [--locale LOCALE] [unittest options]
"""

import ctypes
import html.parser
import http.server
import os
import shutil
import stat
import subprocess
import sys
import threading
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
from e2e_support import (SAMPLES, SOURCE_DIR, print_outputs, result_text,  # noqa: E402
                         stop_processes)
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
import cdtext_writer  # noqa: E402
from brisko_x import (Dialog, fetch_and_copy, find_window, read_clipboard, run,  # noqa: E402
                      start_xvfb, wait_for)

TWO_EDITIONS = os.path.join(SOURCE_DIR, "tests", "musicbrainz", "fixtures", "two_editions.json")

BRISKO = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE
JAPANESE = False  # whether LOCALE prefers Japanese CD-Text

SAMPLE_ID = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
SAMPLE_TOC = [1, 3, 62036, 150, 19157, 40795]
SECOND_BARCODE = "4988001234567"
FIRST_RELEASE = "28168935-7c84-5304-af84-d68ee235802d"
SECOND_RELEASE = "e7538b06-39a9-54db-a0eb-88391e4c27b1"
SECOND = ("Harbour Lights (2021 Remaster)", "The Brisko Ensemble", 13, 47,
          ["Morning Tide (Remastered)", "Salt and Rope (Remastered)", "Lantern Walk (Remastered)"])
FIRST = ("Harbour Lights", "The Brisko Ensemble", 13, 47, ["Morning Tide", "Salt and Rope", "Lantern Walk"])

# The run's CD-Text: an English and a Japanese block, the third track of
# each by a guest, so that its own artist credit is posted.
CDT_ENGLISH = ("Tide Tables", "The Quay Players", ["Low Water", "Slack Tide", "Spring Flood"], "A Guest")
CDT_JAPANESE = ("潮見表", "岸壁楽団", ["干潮", "潮止まり", "大潮"], "客演者")

STEP_S = 120  # the ceiling of each wait in the window

OPENER = """#!/usr/bin/env python3
import os, sys
with open(os.environ["OPENER_LOG"], "a", encoding="utf-8") as log:
    log.write("%s\\t%s\\n" % (os.path.basename(sys.argv[0]), "\\t".join(sys.argv[1:])))
"""


def libdiscid_submission_url(toc):
    """libdiscid's discid_get_submission_url for `toc` (first, last, lead-out, offsets)."""
    lib = ctypes.CDLL("libdiscid.so.0")
    lib.discid_new.restype = ctypes.c_void_p
    lib.discid_put.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    lib.discid_get_submission_url.argtypes = [ctypes.c_void_p]
    lib.discid_get_submission_url.restype = ctypes.c_char_p
    lib.discid_free.argtypes = [ctypes.c_void_p]
    first, last, lead_out = toc[:3]
    slots = (ctypes.c_int * 100)()
    slots[0] = lead_out
    for number, offset in enumerate(toc[3:], first):
        slots[number] = offset
    disc = lib.discid_new()
    try:
        if not lib.discid_put(disc, first, last, slots):
            raise RuntimeError("libdiscid refused the TOC")
        return lib.discid_get_submission_url(disc).decode("ascii")
    finally:
        lib.discid_free(disc)


class FormFields(html.parser.HTMLParser):
    """The form of a page: its action and its fields in order."""

    def __init__(self):
        super().__init__()
        self.action = None
        self.method = None
        self.fields = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form":
            self.action, self.method = attrs.get("action"), attrs.get("method")
        elif tag == "input":
            self.fields.append((attrs.get("name"), attrs.get("value")))


def expected_fields(japanese, barcode):
    """The fields the seeded form posts for the run's CD-Text block."""
    title, artist, tracks, guest = CDT_JAPANESE if japanese else CDT_ENGLISH
    fields = [("name", title), ("artist_credit.names.0.name", artist)]
    if barcode:
        fields.append(("barcode", barcode))
    fields += [("language", "jpn" if japanese else "eng"), ("script", "Jpan" if japanese else "Latn"),
               ("mediums.0.format", "CD"), ("mediums.0.toc", " ".join(str(n) for n in SAMPLE_TOC))]
    for number, track in enumerate(tracks):
        fields.append(("mediums.0.track.%d.name" % number, track))
        if number == 2:
            fields.append(("mediums.0.track.%d.artist_credit.names.0.name" % number, guest))
    return fields


class FormTarget:
    """A local stand-in of the release editor's /release/add: keeps what is
    posted and answers with a page listing the fields."""

    def __init__(self):
        self.posts = []
        target = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                fields = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True,
                                                encoding="utf-8", errors="strict")
                target.posts.append((self.path, self.headers.get("Content-Type"), fields))
                page = "<html><body><dl>%s</dl></body></html>" % "".join(
                    "<dt>%s</dt><dd>%s</dd>" % item for item in fields)
                data = page.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Run(e2e_support.Run):
    """The work folder, settings, cache and environment of one case
    (e2e_support.Run), with a runtime folder, the virtual drive D: (the
    sample disc with `mcn`, and CD-Text when `cd_text`) and the stand-in
    openers; MusicBrainz alone is asked."""

    def __init__(self, test, mcn=SECOND_BARCODE, cd_text=True):
        super().__init__(test, BRISKO, LOCALE, "brisko-evidence.", "", BRISKO_SOURCES="musicbrainz")
        discs = os.path.join(self.work, "discs")
        os.makedirs(discs)
        self.toc = os.path.join(discs, "album.toc")
        with open(os.path.join(SAMPLES, "discs", "sample.toc")) as f:
            toc = f.read()
        with open(self.toc, "w") as f:
            f.write(toc + ("\nmcn %s\n" % mcn if mcn else ""))
        if cd_text:
            blocks = []
            for language, charset, (title, artist, tracks, guest) in [
                    (cdtext_writer.JAPANESE, cdtext_writer.MS_JIS, CDT_JAPANESE),
                    (cdtext_writer.ENGLISH, cdtext_writer.ISO_8859_1, CDT_ENGLISH)]:
                blocks.append(cdtext_writer.Block(language, charset, titles=[title] + tracks,
                                                  performers=[artist, artist, artist, guest]))
            with open(os.path.join(discs, "album.cdt"), "wb") as f:
                f.write(cdtext_writer.cdt(blocks))
        self.fixtures = os.path.join(self.work, "fixtures")
        os.makedirs(self.fixtures)
        self.runtime = os.path.join(self.work, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir)
        for name in ("xdg-open", "other-browser"):
            path = os.path.join(bin_dir, name)
            with open(path, "w") as f:
                f.write(OPENER)
            os.chmod(path, 0o755)
        self.opener_log = os.path.join(self.work, "opened.log")
        self.env.update({"PATH": bin_dir + ":" + self.env["PATH"], "XDG_RUNTIME_DIR": self.runtime,
                         "OPENER_LOG": self.opener_log, "BRISKO_DRIVES": "D=%s" % self.toc})

    def musicbrainz(self, answer=TWO_EDITIONS):
        if answer:
            shutil.copyfile(answer, os.path.join(self.fixtures, SAMPLE_ID + ".json"))
        return super().musicbrainz(fixtures=self.fixtures)

    def opened(self):
        if not os.path.exists(self.opener_log):
            return []
        with open(self.opener_log, encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t") for line in f]


class EvidenceCommandLineTest(unittest.TestCase):
    def test_the_mcn_names_the_second_edition(self):
        run = Run(self)
        run.musicbrainz()
        page = "%s/release/%s" % (run.env["BRISKO_MUSICBRAINZ"], SECOND_RELEASE)
        self.assertEqual(run.brisko("--lookup", "D:"),
                         (0, result_text(*SECOND, "\n").encode(CHARSET),
                          ("brisko: the MusicBrainz release: %s\n" % page).encode()))
        # The list: best first, each with what tells it apart, the evidence said.
        status, out, err = run.brisko("--lookup", "--list", "D:")
        self.assertEqual((status, err), (0, b""))
        # The source as the failure text names it: the service and its address.
        source = "MusicBrainz (%s)" % run.env["BRISKO_MUSICBRAINZ"].split("//")[1]
        self.assertEqual(out.decode(CHARSET).splitlines(), [
            "1 %s Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, JP, Nippon Disc ND-1001, "
            "4988001234567, CD, Japanese edition) [バーコード一致]" % source,
            "2 %s Harbour Lights / The Brisko Ensemble (2019, GB, 5012345678900, CD)" % source])
        # --choose 2 is the list's second, the first edition.
        status, out, err = run.brisko("--lookup", "--choose", "2", "D:")
        self.assertEqual((status, out), (0, result_text(*FIRST, "\n").encode(CHARSET)))
        self.assertIn(FIRST_RELEASE, err.decode())

    def test_without_an_mcn_the_first_is_taken(self):
        run = Run(self, mcn=None)
        run.musicbrainz()
        status, out, err = run.brisko("--lookup", "D:")
        self.assertEqual((status, out), (0, result_text(*FIRST, "\n").encode(CHARSET)))
        self.assertIn(FIRST_RELEASE, err.decode())

    def test_an_unknown_disc_gets_libdiscids_attach_url(self):
        run = Run(self)
        run.musicbrainz(answer=None)  # every disc unknown: 404
        status, out, err = run.brisko("--lookup", "D:")
        self.assertEqual((status, out), (1, b""))
        theirs = libdiscid_submission_url(SAMPLE_TOC)
        ours = err.decode(CHARSET).splitlines()[-1]
        self.assertEqual(ours, "brisko: add the disc to MusicBrainz: " + run.env["BRISKO_MUSICBRAINZ"]
                         + theirs[theirs.index("/cdtoc/"):])

    def test_submit_without_cd_text_opens_the_attach_page(self):
        run = Run(self, cd_text=False)
        theirs = libdiscid_submission_url(SAMPLE_TOC)
        url = run.env["BRISKO_MUSICBRAINZ"] + theirs[theirs.index("/cdtoc/"):]
        self.assertEqual(run.brisko("--submit", "D:"), (0, (url + "\n").encode(), b""))
        self.assertEqual(run.opened(), [["xdg-open", url]])
        # BROWSER's commands come first, "%s" replaced by what is opened.
        run.env["BROWSER"] = "missing-browser:other-browser --new-tab %s"
        self.assertEqual(run.brisko("--submit", "D:"), (0, (url + "\n").encode(), b""))
        self.assertEqual(run.opened()[-1], ["other-browser", "--new-tab", url])

    def seeded_page(self, run):
        status, out, err = run.brisko("--submit", "D:")
        self.assertEqual((status, err), (0, b""))
        path = out.decode(CHARSET).rstrip("\n")
        self.assertEqual(run.opened(), [["xdg-open", path]])
        # Private: in the runtime folder's brisko, the user's alone.
        self.assertEqual(os.path.dirname(path), os.path.join(run.runtime, "brisko"))
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
        return path

    def test_submit_with_cd_text_opens_a_page_posting_the_seeded_form(self):
        run = Run(self)
        path = self.seeded_page(run)
        with open(path, encoding="utf-8") as f:
            page = f.read()
        form = FormFields()
        form.feed(page)
        self.assertEqual((form.method, form.action), ("post", run.env["BRISKO_MUSICBRAINZ"] + "/release/add"))
        self.assertEqual(form.fields, expected_fields(JAPANESE, SECOND_BARCODE))
        # Nothing but the disc's data: no user, no folder of the machine.
        for private in (run.work, "e2e", "box"):
            self.assertNotIn(private, page)

    def test_submit_without_cd_text_seeds_the_form_from_a_cddb_entry(self):
        # A lookup names the disc from CDDB and keeps the entry; MusicBrainz
        # has none, so --submit gives the CDDB titles back.
        run = Run(self, cd_text=False)
        run.cddb()
        run.env["BRISKO_SOURCES"] = "cddb"
        self.assertEqual(run.brisko("--lookup", "D:")[0], 0)
        path = self.seeded_page(run)
        form = FormFields()
        with open(path, encoding="utf-8") as f:
            form.feed(f.read())
        self.assertEqual(form.fields, [
            ("name", "Harbour Lights"), ("artist_credit.names.0.name", "The Brisko Ensemble"),
            ("barcode", SECOND_BARCODE), ("mediums.0.format", "CD"),
            ("mediums.0.toc", " ".join(str(n) for n in SAMPLE_TOC)),
            ("mediums.0.track.0.name", "Morning Tide"), ("mediums.0.track.1.name", "Salt and Rope"),
            ("mediums.0.track.2.name", "Lantern Walk")])

    def test_the_page_posts_its_fields_from_a_browser(self):
        chromium = shutil.which("chromium")
        self.assertIsNotNone(chromium, "chromium is not installed (scripts/deps.sh)")
        target = FormTarget()
        self.addCleanup(target.close)
        run = Run(self)
        run.env["BRISKO_MUSICBRAINZ"] = target.url
        path = self.seeded_page(run)
        profile = os.path.join(run.work, "chromium-profile")
        argv = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            argv.append("--no-sandbox")
        browser = subprocess.Popen(argv + ["--dump-dom", "file://" + path], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: stop_processes([browser], 10))
        wait_for("the page to post its form", lambda: target.posts, STEP_S, interval=0.1)
        where, kind, fields = target.posts[0]
        self.assertEqual((where, kind), ("/release/add", "application/x-www-form-urlencoded"))
        self.assertEqual(fields, expected_fields(JAPANESE, SECOND_BARCODE))


def find_chooser(env, main):
    """The chooser: the visible window titled other than the main window.
    (Its title, "候補の選択", does not match from a Shift_JIS locale, where
    xdotool reads the pattern in the locale's charset.)"""
    found = run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env)
    others = [w for w in found.stdout.split() if w != main] if found.returncode == 0 else []
    return others[0] if others else None


class EvidenceWindowTest(unittest.TestCase):
    """The window on Xvfb under openbox, the disc in its one drive."""

    def start_window(self, case):
        from system_menu_e2e import start_openbox
        self.case = case
        case.env["QT_QPA_PLATFORM"] = "xcb"
        xvfb, display = start_xvfb(case.work)
        self.addCleanup(lambda: (xvfb.terminate(), xvfb.wait(60)))
        case.env["DISPLAY"] = display
        openbox = start_openbox(case.env, case.work)
        self.addCleanup(lambda: stop_processes([openbox], 10))
        with open(os.path.join(case.work, "brisko.log"), "w") as log:
            self.program = subprocess.Popen([BRISKO], env=case.env, stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: stop_processes([self.program], 10))
        return find_window(case.env, self.program)

    def system_menu(self, window, *keys):
        run(["xdotool", "windowactivate", "--sync", window], env=self.case.env)
        run(["xdotool", "key", "--delay", "200", "shift+F10"] + list(keys), env=self.case.env)

    def test_the_second_edition_in_the_box_and_the_menu_items(self):
        case = Run(self)
        case.musicbrainz()
        window = self.start_window(case)
        try:
            copied = fetch_and_copy(case.env, window, self.program)
            self.assertEqual(copied, result_text(*SECOND, "\n").encode("utf-8"))
            # "MusicBrainz で開く(&O)": the release's page.
            page = "%s/release/%s" % (case.env["BRISKO_MUSICBRAINZ"], SECOND_RELEASE)
            self.system_menu(window, "o")
            wait_for("the release page to be opened", lambda: case.opened(), STEP_S, interval=0.1)
            self.assertEqual(case.opened(), [["xdg-open", page]])
            # 再取得 asks again, and lists both editions, the evidence's best first.
            self.system_menu(window, "r")
            chooser = wait_for("the chooser to open", lambda: find_chooser(case.env, window), STEP_S,
                               interval=0.1)
            run(["xdotool", "windowactivate", "--sync", chooser], env=case.env)
            run(["xdotool", "key", "Return"], env=case.env)  # the first, selected
            wait_for("the chooser to close", lambda: find_chooser(case.env, window) is None, STEP_S,
                     interval=0.1)
            run(["xdotool", "windowactivate", "--sync", window], env=case.env)
            box = Dialog(case.env, window)

            def shown():
                box.copy_result_box()
                return read_clipboard(case.env) == result_text(*SECOND, "\n").encode("utf-8")
            wait_for("the second edition to show again", shown, STEP_S, interval=0.2)
            # "MusicBrainz に登録(&M)…", after 移動(&M), whose mnemonic it shares:
            # the menu opens on 移動, so one M moves on to it; Return takes it.
            # The seeded page of the disc's CD-Text.
            self.system_menu(window, "m", "Return")
            wait_for("the page to be opened", lambda: len(case.opened()) == 2, STEP_S, interval=0.1)
            opened = case.opened()[1]
            self.assertEqual(opened[0], "xdg-open")
            self.assertEqual(os.path.dirname(opened[1]), os.path.join(case.runtime, "brisko"))
        except (AssertionError, RuntimeError):
            run(["import", "-window", "root", os.path.join(ARTIFACTS, "evidence_e2e@%s.png" % LOCALE)],
                env=case.env)
            print_outputs(case.work, ["brisko.log", "musicbrainz.log", "openbox.log"])
            raise
        run(["xdotool", "key", "Escape"], env=case.env)
        self.assertEqual(self.program.wait(60), 0)


ARTIFACTS = os.getcwd()  # set by main


def main():
    e2e_support.unittest_main(sys.modules[__name__], __doc__)


if __name__ == "__main__":
    main()
