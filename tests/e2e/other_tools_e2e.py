#!/usr/bin/env python3
"""other_tools_e2e.py - the CDDB files other tools keep, read by the real binary.

Users who have had CD players and rippers for years have entries in
~/.cddb (many tools) and ~/.cddbslave (libcddb's own cache). Here libcddb
itself writes them: tests/e2e/libcddb_cache.c reads the sample disc's entry
from the local CDDB server with its cache on, which keeps the answer as
libcddb keeps it (the "." line at its end). With every server down (an
unused CDDB port, an unused MusicBrainz port, the disc's CD-Text not
asked) each of these names the disc:
the file libcddb wrote in ~/.cddbslave, the same file in ~/.cddb, and a
hand-written ~/.cddb entry with CR LF lines, DYEAR before the titles, the
titles out of order and no EXTD, EXTTn or PLAYORDER. Neither folder is ever
written. Then the other way round: after a lookup of an entry with notes
(EXTD, EXTTn), a play order and a keyword of its own, Brisko's cache file
holds those lines as the server sent them, and libcddb's cache-only read
pointed at Brisko's cache folder finds the disc, notes and all.

Usage: other_tools_e2e.py --brisko PATH --libcddb PATH [--locale LOCALE]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, SAMPLES, brisko_environment, locale_charset, result_text,  # noqa: E402
                         start_listener, unused_port)

BRISKO = None  # set by main
LIBCDDB = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE
RUN_S = 60

SAMPLE_ID = "1a033903"
SAMPLE_TEXT = ("Harbour Lights", "The Brisko Ensemble", 13, 47,
               ["Morning Tide", "Salt and Rope", "Lantern Walk"])

# The sample entry with everything xmcd can say besides the titles.
with open(os.path.join(SAMPLES, "cddb", "folk", SAMPLE_ID), encoding="utf-8") as sample:
    FULL_ENTRY = sample.read()
FULL_ENTRY = FULL_ENTRY \
    .replace("EXTD=\n", "EXTD=Recorded live at the harbour\\nin one take\n") \
    .replace("EXTT1=\n", "EXTT1=Fiddle: A. Smith\n") \
    .replace("PLAYORDER=\n", "PLAYORDER=2,0,1\nDFOO=a keyword of the future\n")
# What the server sends of them at the protocol level Brisko speaks (4):
# DYEAR and DGENRE came with level 5, and servers leave them out below it.
KEYWORD_LINES = "".join(line for line in FULL_ENTRY[FULL_ENTRY.index("DISCID="):].splitlines(True)
                        if not line.startswith(("DYEAR=", "DGENRE=")))

# A ~/.cddb entry as a person types it.
HAND_WRITTEN = ("# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t19157\r\n#\t40795\r\n#\r\n"
                "# Disc length: 827 seconds\r\n#\r\n# Submitted via: vi 9\r\n#\r\n"
                "DISCID=1a033903\r\nDYEAR=1999\r\nDTITLE=Hand Copied / Harbour Notes\r\n"
                "TTITLE0=One\r\nTTITLE2=Three\r\nTTITLE1=Two\r\n")


def expected(title, artist, minutes, seconds, tracks):
    return result_text(title, artist, minutes, seconds, tracks, "\n").encode(CHARSET)


def tree(folder):
    """Every file below `folder` with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


class OtherToolsFiles(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="brisko-other-tools-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.home = os.path.join(self.work, "home")
        self.cache = os.path.join(self.work, "xdg-cache")
        config = os.path.join(self.work, "xdg-config")
        for folder in (self.home, self.cache, config):
            os.makedirs(folder)
        self.processes = []
        self.addCleanup(self.stop_servers)
        # The sample disc's CD-Text would name it too: CDDB and MusicBrainz alone.
        self.env = brisko_environment(
            LOCALE, HOME=self.home, XDG_CACHE_HOME=self.cache, XDG_CONFIG_HOME=config,
            BRISKO_DRIVES="D=" + os.path.join(SAMPLES, "discs", "sample.toc"),
            BRISKO_SOURCES="cddb,musicbrainz", BRISKO_SERVERS="127.0.0.1:%d" % unused_port(),
            BRISKO_MUSICBRAINZ="https://127.0.0.1:%d" % unused_port())

    def stop_servers(self):
        for process in self.processes:
            process.kill()
            process.wait()

    def serve(self, entry):
        """The local CDDB server with `entry` as the sample disc's: its port."""
        db = os.path.join(self.work, "db", "folk")
        os.makedirs(db, exist_ok=True)
        with open(os.path.join(db, SAMPLE_ID), "w", encoding="utf-8") as f:
            f.write(entry)
        process, port = start_listener(CDDB_SERVER, self.work, "cddb", ["--db", os.path.dirname(db)])
        self.processes.append(process)
        return port

    def libcddb(self, *arguments):
        done = subprocess.run([LIBCDDB] + list(arguments), capture_output=True, timeout=RUN_S)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.decode("utf-8")

    def brisko(self, *arguments):
        done = subprocess.run([BRISKO] + list(arguments), env=self.env, capture_output=True,
                              timeout=RUN_S)
        return done.returncode, done.stdout, done.stderr

    def libcddb_written(self, folder):
        """libcddb's own file for the sample disc, written into `folder`."""
        with open(os.path.join(SAMPLES, "cddb", "folk", SAMPLE_ID), encoding="utf-8") as f:
            port = self.serve(f.read())
        self.libcddb("fetch", folder, "127.0.0.1", str(port), "folk", SAMPLE_ID)
        self.stop_servers()
        self.processes = []
        with open(os.path.join(folder, "folk", SAMPLE_ID), "rb") as f:
            written = f.read()
        # What sets libcddb's files apart from Brisko's own.
        self.assertTrue(written.endswith(b"\n.\n"), written)
        return written

    def assert_names_the_disc_unwritten(self, folder, text=SAMPLE_TEXT):
        before = tree(folder)
        self.assertEqual(self.brisko("--lookup", "D:"), (0, expected(*text), b""))
        self.assertEqual(tree(folder), before)

    def test_libcddb_cache_folder(self):
        slave = os.path.join(self.home, ".cddbslave")
        self.libcddb_written(slave)
        self.assert_names_the_disc_unwritten(slave)

    def test_libcddb_written_cddb_folder(self):
        cddb = os.path.join(self.home, ".cddb")
        self.libcddb_written(cddb)
        self.assert_names_the_disc_unwritten(cddb)

    def test_hand_written_entry(self):
        folder = os.path.join(self.home, ".cddb", "misc")
        os.makedirs(folder)
        with open(os.path.join(folder, SAMPLE_ID), "w", encoding="utf-8", newline="") as f:
            f.write(HAND_WRITTEN)
        self.assert_names_the_disc_unwritten(
            os.path.join(self.home, ".cddb"),
            ("Harbour Notes", "Hand Copied", 13, 47, ["One", "Two", "Three"]))

    def test_folders_switched_off_and_named(self):
        elsewhere = os.path.join(self.work, "elsewhere")
        self.libcddb_written(elsewhere)
        os.makedirs(os.path.join(self.env["XDG_CONFIG_HOME"], "brisko"))
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "brisko", "brisko.conf")
        with open(settings, "w") as f:
            f.write("[cache]\ncddbslave_dir = %s\n" % elsewhere)
        self.assertEqual(self.brisko("--lookup", "D:")[:2], (0, expected(*SAMPLE_TEXT)))
        with open(settings, "w") as f:
            f.write("[cache]\ncddbslave_dir = %s\nread_cddbslave_dir = false\n" % elsewhere)
        self.assertEqual(self.brisko("--lookup", "D:")[0], 1)

    def test_the_cache_keeps_every_line_and_libcddb_reads_it(self):
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % self.serve(FULL_ENTRY)
        self.assertEqual(self.brisko("--lookup", "D:"), (0, expected(*SAMPLE_TEXT), b""))
        kept = os.path.join(self.cache, "brisko")
        with open(os.path.join(kept, "folk", SAMPLE_ID), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("\n#\n" + KEYWORD_LINES, text)
        self.assertIn("\n# Source: 127.0.0.1:", text)
        self.assertEqual(self.libcddb("read", kept, "folk", SAMPLE_ID).splitlines(), [
            "title=Harbour Lights", "artist=The Brisko Ensemble", "year=0", "genre=folk",
            "ext=Recorded live at the harbour\\nin one take",
            "track 1=Morning Tide", "track 1 ext=",
            "track 2=Salt and Rope", "track 2 ext=Fiddle: A. Smith",
            "track 3=Lantern Walk", "track 3 ext="])


def main():
    global BRISKO, LIBCDDB, LOCALE, CHARSET
    parser = argparse.ArgumentParser()
    parser.add_argument("--brisko", required=True)
    parser.add_argument("--libcddb", required=True)
    parser.add_argument("--locale", default="C.UTF-8")
    args, rest = parser.parse_known_args()
    BRISKO, LIBCDDB, LOCALE = args.brisko, args.libcddb, args.locale
    CHARSET = locale_charset(LOCALE)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
