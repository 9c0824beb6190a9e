#!/usr/bin/env python3
"""wine_e2e.py - brisko.exe under Wine, driven as a user drives it.

The Windows program runs in a Wine prefix of the test's own (made afresh in
the artifacts folder), in the locale given (ja_JP.UTF-8: Wine's ANSI code
page is then 932), with virtual drives holding the sample discs
(BRISKO_DRIVES, paths on Wine's Z: drive), the CDDB lookup alone
(BRISKO_SOURCES=cddb) and the local CDDB server (tools/cddb_server.py) on a
loopback port named through BRISKO_SERVERS, sending each entry's bytes as
they were submitted: D: the sample disc (ASCII), E: the Japanese one in
UTF-8, F: the twelve-track disc with an entry of the test's own in Latin-1
(Windows-1252), "Sigrún / Señor Año", whose letters code page 932 lacks,
G: a two-track disc of the test's own that the database files twice in
Latin-1 (classical, and misc as a live album), so that its query answers
211 with both.

--case window: on Xvfb under openbox, brisko.exe opens its main dialog;
tools/win_probe.cpp (win_probe.exe, run in the same prefix) finds it, reads
its size, captions, drive list and disc ID, presses Enter with the dialog in
front (the default button "取得"; by message only when the dialog cannot be
brought to the front: the test says which), reads the result box until the
answer shows, and presses Escape, which must end the program with status 0.
The answer is the text the Linux program shows for the same disc and server.
Then brisko.exe opens on E: and on F: in turn, and the probe waits for each
answer; then on G:, where a second probe reads the chooser's list ("候補の
選択": both Latin-1 title lines) and presses Enter, which takes the first,
and the first probe waits for its answer. The probe reads every text with the W functions and compares in
UTF-16: the Japanese and the Latin-1 titles must show whole, under code
page 932 as under 1252.

--case command_line: the window's program brisko.exe must be in the GUI
subsystem (no console shows for it), brisko.com beside it in the console
subsystem. `brisko.com --lookup D:`, `E:` and `F:` with the output
going to a pipe: the same texts in the ANSI code page (Wine gives a program
started from a pipe no console, whose output code page would come first), a
character that code page lacks as "?": under the Japanese locales (code page
932) the Latin-1 letters ("ñ", "ú", "ó", "é"), under C.UTF-8 (code page 1252)
the Japanese ones, the full-width colon included (no "best fit" ':').
Then in cmd.exe, in brisko's folder, as a user types it: a bare `brisko`
(which must find brisko.com) with its output redirected to a file and
piped into `find`, the same bytes and status 0 each time, and an unknown
drive's status 2 through cmd.

Usage: wine_e2e.py --brisko BRISKO_EXE [--console BRISKO_COM]
                   [--probe WIN_PROBE_EXE] --case CASE [--locale LOCALE] [--artifacts DIR]
Exit status: 0 passed, 1 failed.
"""

import argparse
import glob
import os
import shutil
import struct
import subprocess
import sys
import time

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import start_xvfb  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, SAMPLES, logged_lines, print_outputs,  # noqa: E402
                         result_text, start_listener, stop_processes)
from system_menu_e2e import start_openbox  # noqa: E402

WINE_RUN = os.path.join(SOURCE_DIR, "scripts", "wine-run")
# The ceiling of each wait, in seconds: each ends when what it waits for
# happens; making a prefix, or a first start of Wine, on a loaded machine is slow.
STEP_S = 180
# What the probe is given for each of its own waits.
PROBE_CEILING_S = 120
# What the program's redirected output is in under each locale: Wine's ANSI
# code page, as the program has no console. The dialog's texts are UTF-16.
CODE_PAGES = {"ja_JP.UTF-8": "cp932", "ja_JP.SJIS": "cp932", "C.UTF-8": "cp1252"}

SAMPLE_TEXT = ("Harbour Lights", "The Brisko Ensemble", 13, 47,
               ["Morning Tide", "Salt and Rope", "Lantern Walk"])
JAPANESE_TEXT = ("夏の記憶", "青空楽団", 15, 40, ["夕立", "海辺の駅", "風鈴", "花火のあとで"])
# The Latin-1 entry: the twelve-track disc's, retitled.
LATIN1_TRACKS = ["Canción de cuna", "Café del mar", "Niño"] + ["Pista %d" % n for n in range(4, 13)]
LATIN1_TEXT = ("Señor Año", "Sigrún", 45, 44, LATIN1_TRACKS)
LATIN1_DISC = ("rock", "a00ab60c")
# The disc with two entries: a TOC of its own; disc ID 06018e02 (digit sums
# of the track starts in seconds 2 + 4, 398 s long, two tracks).
CHOICE_TOC = "1 2 30000 150 15150\n"
CHOICE_DISC_ID = "06018e02"
# One encoding for both: the match list is decoded as one text.
CHOICE_ENTRIES = [("classical", ("Señor Año", "Sigrún", 6, 40, ["Canción de cuna", "Niño"]), "latin-1"),
                  ("misc", ("Señor Año (en directo)", "Sigrún", 6, 40, ["Canción de cuna", "Niño"]),
                   "latin-1")]
CHOOSER_CAPTION = "候補の選択"
# The commands the server must receive for the sample disc (behind "cmd=").
SAMPLE_COMMANDS = ["stat", "cddb+query+1a033903+3+150+19157+40795+825", "cddb+read+folk+1a033903"]

# Wine has no "ＭＳ Ｐゴシック", the dialog's font, and without a word
# draws it in a fixed-pitch Gothic, in which the labels do not fit; its
# replacement in Wine's own settings is the proportional Gothic of
# fonts-ipafont-gothic, as close to it as this machine has.
FONT_REPLACEMENTS = r"HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements"
DIALOG_FONT = "ＭＳ Ｐゴシック"
DIALOG_FONT_HERE = "IPAPGothic"

# The main dialog: the template's size in dialog units, and the controls'
# texts by id (the labels have id -1; "結果" names the result box unseen).
UNITS = "231x233"
# The result box's control id.
RESULT_BOX = 1002
# How far a centred dialog's centre may be from its owner's, in pixels
# (halves rounded; a window manager's frame).
CENTRE_SLACK = 4
CAPTIONS = {1: "取得", 2: "閉じる", 1003: "更新", 1001: "1a033903"}
LABELS = ["ＣＤドライブ", "ディスクＩＤ", "結果"]


def windows_path(path):
    """The path as Windows programs under Wine see it: on drive Z:, the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineRun:
    """A prefix of its own, the local server and the environment of one case."""

    def __init__(self, artifacts, case, locale):
        self.work = os.path.join(artifacts, "wine-%s-%s" % (case, locale))
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.locale = locale
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("BRISKO_", "LC_", "WINE")) and k != "DISPLAY"}
        discs = os.path.join(SAMPLES, "discs")
        self.env.update(
            LANG=locale, LC_ALL=locale, WINEPREFIX=os.path.join(self.work, "prefix"),
            BRISKO_SOURCES="cddb",
            BRISKO_DRIVES="D=%s;E=%s;F=%s;G=%s" % (windows_path(os.path.join(discs, "sample.toc")),
                                                   windows_path(os.path.join(discs, "japanese.toc")),
                                                   windows_path(os.path.join(discs, "twelve.toc")),
                                                   windows_path(os.path.join(self.work, "choice.toc"))))
        self.server_log = os.path.join(self.work, "requests.log")
        self.processes = []

    def make_database(self):
        """The sample database, with the twelve-track disc's entry retitled
        in Latin-1 as a Western client of old submitted it."""
        db = os.path.join(self.work, "cddb")
        shutil.copytree(os.path.join(SAMPLES, "cddb"), db)
        path = os.path.join(db, *LATIN1_DISC)
        with open(path, encoding="ascii") as f:
            lines = f.read().splitlines()
        title, artist = LATIN1_TEXT[0], LATIN1_TEXT[1]
        retitled = []
        for line in lines:
            key, _, _value = line.partition("=")
            if key == "DTITLE":
                line = "DTITLE=%s / %s" % (artist, title)
            elif key.startswith("TTITLE"):
                line = "%s=%s" % (key, LATIN1_TRACKS[int(key[6:])])
            retitled.append(line)
        with open(path, "wb") as f:
            f.write("".join(line + "\n" for line in retitled).encode("latin-1"))
        with open(os.path.join(self.work, "choice.toc"), "w") as f:
            f.write(CHOICE_TOC)
        for category, (title, artist, _minutes, _seconds, tracks), encoding in CHOICE_ENTRIES:
            lines = ["# xmcd", "#", "# Track frame offsets:", "#\t150", "#\t15150", "#",
                     "# Disc length: 400 seconds", "#", "# Revision: 0",
                     "# Submitted via: brisko-e2e 1.0", "#", "DISCID=" + CHOICE_DISC_ID,
                     "DTITLE=%s / %s" % (artist, title)]
            lines += ["TTITLE%d=%s" % (n, track) for n, track in enumerate(tracks)]
            lines += ["EXTD="] + ["EXTT%d=" % n for n in range(len(tracks))] + ["PLAYORDER="]
            os.makedirs(os.path.join(db, category), exist_ok=True)
            with open(os.path.join(db, category, CHOICE_DISC_ID), "wb") as f:
                f.write("".join(line + "\n" for line in lines).encode(encoding))
        return db

    def start_server(self):
        # No --charset: every entry goes out with the bytes of its file.
        server, port = start_listener(CDDB_SERVER, self.work, "cddb",
                                      ["--db", self.make_database(), "--log", self.server_log])
        self.processes.append(server)
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % port

    def make_prefix(self):
        """Makes the prefix before any program starts in it (two programs
        starting in a prefix that is not there yet race to make it), with
        the dialog's font, and a settings file in it: a time-out for the
        reader raised from its 2 s, as a local server on a loaded machine can
        be that slow."""
        self.wine(["wineboot", "-i"], "wineboot")
        self.wait_for_prefix("wineboot")
        # A .reg file in UTF-16, as the value's name is Japanese: a command
        # line would reach Wine in the locale's character set.
        reg = os.path.join(self.work, "font.reg")
        with open(reg, "w", encoding="utf-16", newline="\r\n") as f:
            f.write('Windows Registry Editor Version 5.00\n\n[%s]\n"%s"="%s"\n'
                    % (FONT_REPLACEMENTS, DIALOG_FONT, DIALOG_FONT_HERE))
        status, _out, err = self.wine(["regedit", "/S", windows_path(reg)], "regedit")
        if status != 0:
            raise RuntimeError("regedit %s failed: %r" % (reg, err))
        self.wait_for_prefix("regedit")
        roaming = [path for path in glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users",
                                                           "*", "AppData", "Roaming"))
                   if os.sep + "Public" + os.sep not in path]
        if len(roaming) != 1:
            raise RuntimeError("no one user's AppData\\Roaming in the prefix: %s" % roaming)
        os.makedirs(os.path.join(roaming[0], "brisko"))
        with open(os.path.join(roaming[0], "brisko", "brisko.ini"), "w", newline="\r\n") as f:
            f.write("[cddb]\ntimeout=20000\n")

    def wine(self, argv, what):
        """Runs a program to its end under Wine: (status, stdout, stderr)."""
        try:
            done = subprocess.run([WINE_RUN] + argv, env=self.env, capture_output=True, timeout=STEP_S)
        except subprocess.TimeoutExpired as hung:
            raise RuntimeError("%s still ran after %d s; it had written:\n%r\n%r"
                               % (what, STEP_S, hung.stdout, hung.stderr)) from None
        return done.returncode, done.stdout, done.stderr

    def wait_for_prefix(self, what):
        """Waits until every process of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=STEP_S, check=True)

    def requested_commands(self):
        commands = []
        for line in logged_lines(self.server_log):
            start = line.find("cmd=")
            commands.append(line[start + 4:].split("&", 1)[0] if start >= 0 else line)
        return commands

    def stop(self):
        stop_processes(reversed(self.processes), STEP_S)
        if os.path.isdir(self.env["WINEPREFIX"]):
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=STEP_S)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(actual, expected, what):
    expect(actual == expected, "%s: got %r, expected %r" % (what, actual, expected))


def parse_probe(output):
    """The probe's lines: a dict of name to a list of values."""
    found = {}
    for line in output.decode("ascii", "replace").splitlines():
        name, _, value = line.partition("=")
        found.setdefault(name, []).append(value)
    return found


def decoded(hex_text):
    """A text the probe read (UTF-16, printed as UTF-8)."""
    return bytes.fromhex(hex_text).decode("utf-8")


def in_code_page(text, code_page):
    """`text` as the program writes it to a pipe: the code page's bytes, "?"
    for a character the code page lacks."""
    return text.encode(code_page, "replace")


def run_window(run, brisko, probe):
    xvfb, display = start_xvfb(run.work)
    run.processes.append(xvfb)
    run.env["DISPLAY"] = display
    run.processes.append(start_openbox(run.env, run.work))
    run.start_server()
    run.make_prefix()

    program = start_brisko(run, brisko, [])
    # The probe waits for the answer, and says what the box held last if it
    # never came.
    expected = result_text(*SAMPLE_TEXT, "\r\n")
    found = run_probe(run, probe, expected, ["--units", UNITS, "--about"])
    expect_centred(found["about"][0], found["rect"][0], "the About box")

    client, mapped = found["client"][0], found["mapped"][0]
    expect_equal(client, mapped, "the client size against %s dialog units in the dialog's font"
                 % UNITS)
    texts, labels = {}, []
    for control in found.get("control", []):
        parts = control.split(" ")
        text = decoded(parts[2]) if len(parts) > 2 else ""
        if parts[0] == "-1":
            labels.append(text)
        else:
            texts[int(parts[0])] = text
    expect_equal({id: texts.get(id) for id in CAPTIONS}, CAPTIONS, "the controls' texts")
    expect_equal(labels, LABELS, "the labels")
    expect_equal([decoded(item) for item in found.get("item", [])], ["D:", "E:", "F:", "G:"], "the drive list")
    print("dialog: %s pixels for %s units; 取得 pressed by %s" % (client, UNITS, found["press"][0]))

    result = decoded(found["result"][0])
    print("result box:\n" + result)
    expect_equal(result, expected, "the result box")
    expect_equal(run.requested_commands(), SAMPLE_COMMANDS, "the commands the server received")

    expect_ended(found, program)

    # The UTF-8 Japanese entry and the Latin-1 one, each in a window opened
    # on its drive.
    for drive, text in (("E:", JAPANESE_TEXT), ("F:", LATIN1_TEXT)):
        program = start_brisko(run, brisko, [drive])
        expected = result_text(*text, "\r\n")
        found = run_probe(run, probe, expected, [])
        result = decoded(found["result"][0])
        print("result box on %s:\n%s" % (drive, result))
        expect_equal(result, expected, "the result box on " + drive)
        expect_ended(found, program)

    # Two entries for G:: the chooser lists both title lines whole, and
    # Enter takes the first.
    program = start_brisko(run, brisko, ["G:"])
    expected = result_text(*CHOICE_ENTRIES[0][1], "\r\n")
    fetching = subprocess.Popen(probe_command(probe, expected, ["--from-drives"]), env=run.env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    run.processes.append(fetching)
    status, out, err = run.wine([probe, "--caption-hex", CHOOSER_CAPTION.encode("utf-8").hex(),
                                 "--ceiling", str(PROBE_CEILING_S), "--choose"], "win_probe --choose")
    log_probe(run, out + err)
    chooser = parse_probe(out)
    expect(status == 0, "the chooser's probe failed (status %d): %s" % (status, chooser.get("error")))
    lines = ["%s %s %s / %s" % (category, CHOICE_DISC_ID, text[1], text[0])
             for category, text, _encoding in CHOICE_ENTRIES]
    entries = [decoded(entry) for entry in chooser.get("entry", [])]
    print("chooser on G:\n" + "\n".join(entries))
    expect_equal(entries, lines, "the chooser's entries")
    expect_centred(chooser["rect"][0], chooser["owner"][0], "the chooser")
    try:
        out, _err = fetching.communicate(timeout=STEP_S)
    except subprocess.TimeoutExpired:
        raise AssertionError("the probe on the main dialog still ran %d s after the choice" % STEP_S) from None
    log_probe(run, out)
    found = parse_probe(out)
    expect(fetching.returncode == 0, "the probe failed after the choice (status %d): %s"
           % (fetching.returncode, found.get("error")))
    expect_equal(decoded(found["result"][0]), expected, "the result box on G: after the choice")
    # Enter in the drive list started it: the disabled list gave the focus
    # to the result box, where it stays, not to 閉じる (2), where Space
    # would end the program.
    expect_equal(found.get("from"), ["drives"], "where the lookup on G: started")
    expect_equal(found.get("focus-after"), [str(RESULT_BOX)], "the focus after the chooser")
    expect_ended(found, program)


def centre(rect_text):
    left, top, right, bottom = (int(n) for n in rect_text.split(","))
    return (left + right) / 2, (top + bottom) / 2


def expect_centred(rect_text, owner_text, what):
    """A dialog centred on its owner, as MFC puts it, to a few pixels."""
    (x, y), (owner_x, owner_y) = centre(rect_text), centre(owner_text)
    print("%s at %s, centre %s; its owner at %s, centre %s"
          % (what, rect_text, (x, y), owner_text, (owner_x, owner_y)))
    expect(abs(x - owner_x) <= CENTRE_SLACK and abs(y - owner_y) <= CENTRE_SLACK,
           "%s is not centred on its owner: centre %s against %s" % (what, (x, y), (owner_x, owner_y)))


def start_brisko(run, brisko, arguments):
    log = open(os.path.join(run.work, "brisko.log"), "ab")
    program = subprocess.Popen([WINE_RUN, brisko] + arguments, env=run.env, stdout=log,
                               stderr=subprocess.STDOUT)
    log.close()
    run.processes.append(program)
    return program


def probe_command(probe, expected, options=()):
    """The probe on the main dialog until the answer `expected` shows and
    Escape ends the program."""
    return [WINE_RUN, probe, "--caption", "Brisko", "--ceiling", str(PROBE_CEILING_S),
            "--expect-hex", expected.encode("utf-8").hex(), "--fetch", "--escape"] + list(options)


def log_probe(run, output):
    with open(os.path.join(run.work, "probe.log"), "ab") as f:
        f.write(output)


def run_probe(run, probe, expected, options):
    """The probe on the main dialog, to its end: its lines."""
    status, out, err = run.wine(probe_command(probe, expected, options)[1:], "win_probe")
    log_probe(run, out + err)
    found = parse_probe(out)
    if "last" in found:
        print("the result box held last:\n" + decoded(found["last"][0]))
    expect(status == 0, "the probe failed (status %d): %s" % (status, found.get("error")))
    return found


def expect_ended(found, program):
    expect_equal(found.get("exit"), ["0"], "the program's status after Escape (seen by the probe)")
    try:
        expect_equal(program.wait(STEP_S), 0, "wine brisko.exe's status")
    except subprocess.TimeoutExpired:
        raise AssertionError("wine brisko.exe still ran %d s after Escape" % STEP_S) from None


# The subsystems of a PE header's optional header.
SUBSYSTEM_GUI, SUBSYSTEM_CONSOLE = 2, 3


def pe_subsystem(path):
    """The Subsystem field of the program's PE header."""
    with open(path, "rb") as f:
        head = f.read(4096)
    expect(head[:2] == b"MZ", "%s: no MZ header" % path)
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    expect(head[pe:pe + 4] == b"PE\0\0", "%s: no PE signature" % path)
    # The optional header follows the 4-byte signature and the 20-byte file
    # header; Subsystem is at 68 in it, for PE32 as for PE32+.
    return struct.unpack_from("<H", head, pe + 24 + 68)[0]


def log_run(run, what, status, out, err):
    with open(os.path.join(run.work, "brisko.log"), "ab") as f:
        f.write(b"== %s: status %d\n" % (what.encode(), status) + out + err)


def run_command_line(run, brisko, console):
    expect_equal(pe_subsystem(brisko), SUBSYSTEM_GUI, "brisko.exe's subsystem")
    expect_equal(pe_subsystem(console), SUBSYSTEM_CONSOLE, "brisko.com's subsystem")
    code_page = CODE_PAGES[run.locale]
    run.start_server()
    run.make_prefix()
    for drive, text in (("D:", SAMPLE_TEXT), ("E:", JAPANESE_TEXT), ("F:", LATIN1_TEXT)):
        status, out, err = run.wine([console, "--lookup", drive], "brisko.com --lookup " + drive)
        log_run(run, "brisko.com --lookup " + drive, status, out, err)
        expect_equal(status, 0, "brisko.com --lookup %s's status" % drive)
        # The console's line ends are CR LF or LF, as the runtime writes them.
        printed = out.replace(b"\r\n", b"\n")
        print("--lookup %s:\n%s" % (drive, printed.decode(code_page, "replace")))
        expect_equal(printed, in_code_page(result_text(*text, "\n"), code_page),
                     "brisko.com --lookup %s in %s" % (drive, code_page))
    commands = run.requested_commands()
    expect_equal(commands[:3], SAMPLE_COMMANDS, "the commands the server received for D:")

    # As typed in cmd.exe in the program's folder: a bare `brisko`. Each
    # line goes in a batch file of its own, which keeps its quotes from
    # Wine's quoting of a command line. The pipe goes into `find "0"` (Wine's
    # find knows no /v, and its findstr reads no pipe): the lines with a 0,
    # five of the eight; its status is find's.
    folder = windows_path(os.path.dirname(console))
    expected = in_code_page(result_text(*JAPANESE_TEXT, "\n"), code_page)
    saved = os.path.join(run.work, "out.txt")
    for typed, status_wanted, to_file in (("brisko --lookup E: > %s" % windows_path(saved), 0, True),
                                          ('brisko --lookup E: | find "0"', 0, False),
                                          ("brisko --lookup Q: > %s" % windows_path(saved), 2, None)):
        status, out = run_in_cmd(run, folder, typed)
        expect_equal(status, status_wanted, "the status of `%s` in cmd" % typed)
        if to_file is None:
            continue
        if to_file:
            with open(saved, "rb") as f:
                out = f.read()
        printed = out.replace(b"\r\n", b"\n")
        print("in cmd, %s:\n%s" % (typed, printed.decode(code_page, "replace")))
        wanted = expected if to_file else b"".join(line for line in expected.splitlines(True) if b"0" in line)
        expect_equal(printed, wanted, "`%s` in cmd" % typed)


def run_in_cmd(run, folder, typed):
    """`typed` in cmd.exe in `folder`: its status and what it printed."""
    batch = os.path.join(run.work, "typed.cmd")
    with open(batch, "w", encoding="ascii", newline="\r\n") as f:
        f.write("@echo off\ncd /d %s\n%s\nexit /b %%errorlevel%%\n" % (folder, typed))
    status, out, err = run.wine(["cmd", "/c", windows_path(batch)], "cmd /c " + typed)
    log_run(run, "cmd /c " + typed, status, out, err)
    return status, out


def run_and_report(run, body, passed_note=""):
    """Runs body() on `run`, stops the run whatever happens, and prints the
    outcome with the logs of a failure. Returns the exit status."""
    started = time.monotonic()
    failed = None
    try:
        body()
    except (AssertionError, RuntimeError, KeyError, subprocess.SubprocessError) as error:
        failed = error
    finally:
        run.stop()
    if failed is not None:
        print("FAILED after %.0f s: %r" % (time.monotonic() - started, failed))
        print_outputs(run.work, ["brisko.log", "probe.log", "requests.log", "openbox.log", "xvfb.log"])
        return 1
    # A prefix is hundreds of megabytes: kept only to look into after a failure.
    shutil.rmtree(run.env["WINEPREFIX"], ignore_errors=True)
    print("passed in %.0f s%s" % (time.monotonic() - started, passed_note))
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brisko", required=True, help="brisko.exe")
    parser.add_argument("--console", help="brisko.com (the command line case)")
    parser.add_argument("--probe", help="win_probe.exe (the window case)")
    parser.add_argument("--case", required=True, choices=["window", "command_line"])
    parser.add_argument("--locale", default="ja_JP.UTF-8", choices=sorted(CODE_PAGES))
    parser.add_argument("--artifacts", default=os.getcwd())
    args = parser.parse_args()
    if args.case == "window" and not args.probe:
        parser.error("the window case needs --probe")
    if args.case == "command_line" and not args.console:
        parser.error("the command line case needs --console")

    run = WineRun(os.path.abspath(args.artifacts), args.case, args.locale)
    if args.case == "window":
        return run_and_report(run, lambda: run_window(run, os.path.abspath(args.brisko), os.path.abspath(args.probe)))
    return run_and_report(run, lambda: run_command_line(run, os.path.abspath(args.brisko),
                                                         os.path.abspath(args.console)))


if __name__ == "__main__":
    sys.exit(main())
