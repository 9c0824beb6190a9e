#!/usr/bin/env python3
"""disc_change_e2e.py - The disc in the drive, with the real brisko binary.

The drive D: is a TOC file of the run's own. A lookup's disc is read once,
when it starts; a disc swapped while a source is still answering (the file
rewritten while the local server holds its answer) ends the lookup with the
reason, and nothing is kept for either disc: a later lookup of the new disc,
with every server down, shows nothing of the first disc's titles. The
servers hold their answers until the test lets them go, after their logs
show that the request arrived: every wait is on an event, none on time.

Also the enhanced sample disc (samples/discs/enhanced.toc, ten audio tracks
and a data track): MusicBrainz knows it by the ID libdiscid reads from a
drive, without the data track, while its CDDB disc ID counts that track.

Usage: disc_change_e2e.py --brisko PATH [--locale LOCALE] [unittest options]
"""

import argparse
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
from e2e_support import (FAILURE, RUN_S, SAMPLES, charset_options, locale_charset,  # noqa: E402
                         logged_lines, result_text)

BRISKO = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE

SAMPLE_MB_ID = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
ENHANCED_MB_ID = "9AQWqQ0eCCwktwPPrIUIYkUw2Uo-"
# The first disc's titles (samples/cddb/folk/1a033903 and its MusicBrainz
# fixture): none may ever be shown for the disc swapped in.
FIRST_DISC_TITLES = ["Harbour Lights", "The Brisko Ensemble", "Morning Tide", "Salt and Rope",
                     "Lantern Walk"]
CHANGED = "brisko: the disc in drive D: changed during the lookup\n"


def wait_until(test, condition, what):
    """Waits for `condition` (an event another process makes: a log line)."""
    deadline = time.monotonic() + RUN_S
    while not condition():
        if time.monotonic() > deadline:
            test.fail("waited %d s for %s" % (RUN_S, what))
        time.sleep(0.02)


class Run(e2e_support.Run):
    """The work folder, settings, cache and environment of one case
    (e2e_support.Run), with the drive D: a TOC file of its own and E: the
    enhanced sample disc."""

    def __init__(self, test):
        super().__init__(test, BRISKO, LOCALE, "brisko-disc.", "", settings="[cddb]\ntimeout=20000\n")
        self.toc = os.path.join(self.work, "drive.toc")
        self.put_disc("sample.toc")
        self.release = os.path.join(self.work, "release")
        self.env["BRISKO_DRIVES"] = "D=%s;E=%s" % (self.toc, os.path.join(SAMPLES, "discs", "enhanced.toc"))

    def put_disc(self, sample):
        """Puts a sample disc into D:, as a whole file (the drive never
        shows half a disc)."""
        partial = self.toc + ".partial"
        shutil.copyfile(os.path.join(SAMPLES, "discs", sample), partial)
        os.replace(partial, self.toc)

    def cddb(self, options=()):
        return super().cddb(list(options) + charset_options(CHARSET))

    def finish(self, process):
        """The status, output and error of a run, decoded as the locale's."""
        status, out, err = super().finish(process)
        return status, out.decode(CHARSET), err.decode(CHARSET)


class DiscChangeTest(unittest.TestCase):
    def swap_while_held(self, run, arrived, sources):
        """Starts a lookup of the sample disc in D:, waits for the request
        `arrived` (a predicate over nothing) to reach the server holding its
        answer, puts another disc in and lets the answer go."""
        run.env["BRISKO_SOURCES"] = sources
        lookup = run.start("--lookup", "D:")
        wait_until(self, arrived, "the held request")
        run.put_disc("twelve.toc")
        with open(run.release, "w"):
            pass
        return run.finish(lookup)

    def assert_ended_for_the_swap(self, run, done):
        status, out, err = done
        self.assertEqual((status, out), (1, ""), err)
        self.assertIn(CHANGED, err)
        for title in FIRST_DISC_TITLES:
            self.assertNotIn(title, out + err)
        self.assertEqual(run.kept_files(), [], "nothing may be kept for either disc")
        # Later, every server down: the new disc is not named with the old
        # disc's titles, from the cache or anywhere else.
        run.servers_down()
        run.env.pop("BRISKO_SOURCES", None)
        status, out, err = run.brisko("--lookup", "D:")
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.startswith(FAILURE + "\n"), err)
        for title in FIRST_DISC_TITLES:
            self.assertNotIn(title, out + err)

    def test_swapped_while_musicbrainz_answers(self):
        run = Run(self)
        run.musicbrainz(["%s=after:%s" % (SAMPLE_MB_ID, run.release)])
        done = self.swap_while_held(
            run, lambda: any(line.startswith("GET /ws/2/discid/%s?" % SAMPLE_MB_ID)
                             for line in logged_lines(run.mb_log)), "musicbrainz")
        self.assert_ended_for_the_swap(run, done)

    def test_swapped_while_a_cddb_server_answers_its_status(self):
        run = Run(self)
        run.cddb(["--release", "stat=%s" % run.release])
        done = self.swap_while_held(
            run, lambda: any("cmd=stat" in line for line in logged_lines(run.cddb_log)), "cddb")
        self.assert_ended_for_the_swap(run, done)
        # The server was asked its status and nothing more: no query named
        # either disc once the drive held another.
        self.assertEqual([line for line in logged_lines(run.cddb_log) if "cmd=cddb" in line], [])

    def test_swapped_after_a_cddb_server_answered_the_query(self):
        # The read is held: the query named the first disc, whose entry
        # comes back after the swap; the last look at the drive finds the
        # other disc, and the entry is neither shown nor kept.
        run = Run(self)
        run.cddb(["--release", "read=%s" % run.release])
        done = self.swap_while_held(
            run, lambda: any("cmd=cddb+read" in line for line in logged_lines(run.cddb_log)), "cddb")
        self.assert_ended_for_the_swap(run, done)

    def test_a_disc_left_in_its_drive_is_named_and_kept(self):
        # The same held answer, no swap: the lookup names the disc.
        run = Run(self)
        run.musicbrainz(["%s=after:%s" % (SAMPLE_MB_ID, run.release)])
        run.env["BRISKO_SOURCES"] = "musicbrainz"
        lookup = run.start("--lookup", "D:")
        wait_until(self, lambda: any(line.startswith("GET /ws/2/discid/")
                                     for line in logged_lines(run.mb_log)), "the held request")
        with open(run.release, "w"):
            pass
        self.assertEqual(run.finish(lookup),
                         (0, result_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                                         ["Morning Tide", "Salt and Rope", "Lantern Walk"], "\n"),
                          "brisko: the MusicBrainz release: %s/release/28168935-7c84-5304-af84-d68ee235802d\n"
                          % run.env["BRISKO_MUSICBRAINZ"]))
        self.assertEqual(len(run.kept_files()), 1)


class EnhancedDiscTest(unittest.TestCase):
    def test_ids_of_the_enhanced_sample_disc(self):
        run = Run(self)
        self.assertEqual(run.brisko("--musicbrainz-id", "E:"), (0, ENHANCED_MB_ID + "\n", ""))
        # The CDDB query's words: every track, the data track's too, and
        # the playing time to the real lead-out.
        self.assertEqual(run.brisko("--disc-id", "E:"),
                         (0, "9e11600b 11 150 12767 40487 63225 93410 118115 151865 184340 215260 "
                             "247455 281735 4448\n", ""))

    def test_musicbrainz_names_the_enhanced_disc(self):
        run = Run(self)
        run.musicbrainz()
        run.env["BRISKO_SOURCES"] = "musicbrainz"
        status, out, err = run.brisko("--lookup", "E:")
        self.assertEqual((status, err), (0, "brisko: the MusicBrainz release: %s/release/"
                                            "a276f201-07c2-5e2e-a164-1a292e42928c\n" % run.env["BRISKO_MUSICBRAINZ"]))
        self.assertTrue(out.startswith("アルバムタイトル：Signal Fires\n"), out)
        self.assertIn("10 Last Bus Home\n", out)
        request = [line for line in logged_lines(run.mb_log) if line.startswith("GET ")][-1]
        self.assertTrue(request.startswith(
            "GET /ws/2/discid/%s?toc=1+10+270335+150+12767+40487+63225+93410+118115+151865+"
            "184340+215260+247455&" % ENHANCED_MB_ID), request)

    def test_a_cddb_server_names_the_enhanced_disc_by_every_track(self):
        run = Run(self)
        run.cddb()
        run.env["BRISKO_SOURCES"] = "cddb"
        status, out, err = run.brisko("--lookup", "E:")
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith("アルバムタイトル：Signal Fires\n"), out)
        self.assertIn("11 Extras (data)\n", out)
        self.assertIn("cmd=cddb+query+9e11600b+11+", "\n".join(logged_lines(run.cddb_log)))


def main():
    global BRISKO, LOCALE, CHARSET
    parser = argparse.ArgumentParser()
    parser.add_argument("--brisko", required=True)
    parser.add_argument("--locale", default="C.UTF-8")
    args, rest = parser.parse_known_args()
    BRISKO = os.path.abspath(args.brisko)
    LOCALE = args.locale
    CHARSET = locale_charset(LOCALE)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
