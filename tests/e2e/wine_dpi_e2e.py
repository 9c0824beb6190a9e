#!/usr/bin/env python3
"""wine_dpi_e2e.py - brisko.exe's dialogs under Wine at 96, 144 and 192 dpi.

The prefix, the local CDDB server and the sample discs are wine_e2e.py's
(its WineRun); the screen's density is Wine's own setting, LogPixels under
HKCU\\Control Panel\\Desktop, set with `reg add` before each start. At each
density the program (per monitor DPI aware, by its manifest) opens its main
dialog, the About box from the window menu, and on the two-match disc G:
the chooser; tools/win_probe.cpp measures each against its template in the
executable (--layout):

- the template's font at that density is its 9 points in pixels: 12, 18
  and 24 pixels asked at 96, 144 and 192 dpi, and the program's combo box
  holds a font of that height (its list item height is the probe's font's);
- the client area is the template's dialog units mapped with that font, as
  the system's MapDialogRect maps them (main dialog and chooser);
- every control is where its dialog units map, inside the client area,
  and overlaps no other; its text in the font fits its width (the labels,
  the disc ID, the buttons, the drive list's "D:" beside its arrow);
- the About box's icon is the system's icon size at the density (32, 48,
  64 pixels), the executable's icon holding a 64 x 64 image for it;
- told that it is on a screen of the next density (WM_DPICHANGED, as a
  move to another monitor sends it: 96 to 144, 144 to 192, 192 to 96), the
  main dialog measures as above at that density, the size of the one
  opened there; told that it is back, it is to the pixel as it opened;
- the 192-dpi dialogs are twice the 96-dpi ones in both dimensions, and the
  144-dpi ones one and a half times, to a few per cent (the font's own
  rounding).

A screenshot of each dialog at each density (the screen, cropped to the
window's rectangle) is kept in the artifacts folder:
wine-dpi-LOCALE/shots/{main,about,chooser}-DPI.png, and the main dialog
moved from one density to the next, main-DPI-at-DPI.png.

Usage: wine_dpi_e2e.py --brisko BRISKO_EXE --probe WIN_PROBE_EXE
                       [--locale LOCALE] [--artifacts DIR]
Exit status: 0 passed, 1 failed.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_e2e import (CHOICE_ENTRIES, CHOOSER_CAPTION, CODE_PAGES, PROBE_CEILING_S,  # noqa: E402
                      STEP_S, UNITS, WINE_RUN, WineRun, decoded, expect, expect_equal, log_probe,
                      parse_probe, probe_command, start_brisko, windows_path)
from brisko_x import start_xvfb, wait_for  # noqa: E402  (wine_e2e put tools/ on the path)
from e2e_support import print_outputs, result_text  # noqa: E402
from system_menu_e2e import start_openbox  # noqa: E402

DPIS = (96, 144, 192)
DESKTOP = r"HKCU\Control Panel\Desktop"
# The dialogs at 192 dpi need more than 800 x 600.
SCREEN = "1800x1500x24"
# The templates (app/resource.h) and their sizes in dialog units.
MAIN, ABOUT, CHOOSER = 102, 100, 103
CHOOSER_UNITS = "260x140"
POINTS = 9
# How far a dialog's size at a density may be from the 96-dpi one's times
# the density's ratio: the font's widths round to whole pixels.
RATIO_SLACK = 0.06


def mul_div(a, b, c):
    """Windows' MulDiv for positive numbers: rounded half up."""
    return (a * b + c // 2) // c


def rect_of(text):
    return tuple(int(n) for n in text.split(","))


def size_of(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def boxes_of(found):
    """The probe's box lines: (id, class, where, mapped, text width)."""
    boxes = []
    for line in found.get("box", []):
        ident, cls, at, mapped, width = line.split(" ")
        boxes.append((int(ident), cls, rect_of(at), rect_of(mapped), int(width)))
    return boxes


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_layout(found, what, dpi):
    """The measures of one dialog against its template; its client size."""
    expect_equal(found.get("dpi"), [str(dpi)], "%s: the window's DPI" % what)
    asked, got = (int(n) for n in found["font"][0].split(","))
    expect_equal(asked, -mul_div(POINTS, dpi, 72), "%s: the font's height asked at %d dpi" % (what, dpi))
    width, height = (int(n) for n in found["size"][0].split(","))
    template = tuple(int(n) for n in found["template"][0].split(","))
    expect_equal((width, height), template, "%s: the client size against the template mapped" % what)
    boxes = boxes_of(found)
    expect(boxes, "%s: no controls measured" % what)
    shown = []
    for ident, cls, at, mapped, text_width in boxes:
        name = "%s: control %d (%s) at %s" % (what, ident, cls, at)
        w, h = size_of(at)
        if cls.lower() == "combobox":
            # Its window is the field; the template's height is the list's.
            expect_equal(at[:3], mapped[:3], name + ": left, top and right against the template's")
            # The arrow is about as wide as the field is high.
            expect(text_width <= w - h, "%s: its text (%d px) is cut by the arrow (%d px left)"
                   % (name, text_width, w - h))
        elif cls.lower() == "static" and (w, h) != size_of(mapped) and w == h:
            # The icon, of its image's size: the system's icon size at the
            # density, 32 pixels at 96 dpi, taken from the icon's images.
            expect_equal(at[:2], mapped[:2], name + ": the icon's corner against the template's")
            expect_equal(w, mul_div(32, dpi, 96), name + ": the icon's size at %d dpi" % dpi)
        else:
            expect_equal(at, mapped, name + ": against the template's")
        if w == 0 or h == 0:
            continue  # a caption of no size, heard and not shown
        if cls.lower() != "combobox":
            room = w - (4 if cls.lower() == "button" else 0)
            expect(text_width <= room, "%s: its text (%d px) does not fit (%d px)" % (name, text_width, room))
        expect(at[0] >= 0 and at[1] >= 0 and at[2] <= width and at[3] <= height,
               "%s: outside the client area %dx%d" % (name, width, height))
        for other_name, other in shown:
            expect(not overlap(at, other), "%s overlaps %s at %s" % (name, other_name, other))
        shown.append(("control %d (%s)" % (ident, cls), at))
    for combo in found.get("combo", []):
        _ident, item = (int(n) for n in combo.split(" "))
        expect_equal(item, got, "%s: the drive list's item height (the program's font) against the "
                     "template's font's" % what)
    print("%s at %d dpi: client %dx%d, font %d px asked, %d got, base units %s, %d controls in place"
          % (what, dpi, width, height, asked, got, found["base"][0], len(boxes)))
    return width, height


class DpiRun:
    """One prefix, shown at each density in turn."""

    def __init__(self, artifacts, locale, brisko, probe):
        self.run = WineRun(artifacts, "dpi", locale)
        self.brisko, self.probe = brisko, probe
        self.shots = os.path.join(self.run.work, "shots")
        os.makedirs(self.shots)
        self.sizes = {}

    def start(self):
        xvfb, display = start_xvfb(self.run.work, SCREEN)
        self.run.processes.append(xvfb)
        self.run.env["DISPLAY"] = display
        self.run.processes.append(start_openbox(self.run.env, self.run.work))
        self.run.start_server()
        self.run.make_prefix()

    def set_dpi(self, dpi):
        status, _out, err = self.run.wine(["reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD",
                                           "/d", str(dpi), "/f"], "reg add LogPixels")
        expect(status == 0, "reg add LogPixels %d failed: %r" % (dpi, err))
        self.run.wait_for_prefix("reg add")

    def start_probe(self, argv, name):
        """The probe, its output going to a file of its own: a pipe would
        stay open for as long as the prefix's services that a Windows
        program started can hold it. (process, output path)."""
        path = os.path.join(self.run.work, name + ".out")
        with open(path, "wb") as out:
            probe = subprocess.Popen([WINE_RUN, self.probe] + argv, env=self.run.env, stdout=out,
                                     stderr=subprocess.STDOUT)
        self.run.processes.append(probe)
        return probe, path

    def finish_probe(self, probe, path, what):
        try:
            status = probe.wait(STEP_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s still ran after %d s" % (what, STEP_S)) from None
        with open(path, "rb") as f:
            out = f.read()
        log_probe(self.run, out)
        found = parse_probe(out)
        expect(status == 0, "%s failed (status %d): %s" % (what, status, found.get("error")))
        return found

    def probe_once(self, options, what, name):
        probe, path = self.start_probe(["--ceiling", str(PROBE_CEILING_S)] + options, name)
        return self.finish_probe(probe, path, what)

    def shoot(self, rect_text, name):
        """The screen, cropped to the window's rectangle."""
        left, top, right, bottom = rect_of(rect_text)
        path = os.path.join(self.shots, name + ".png")
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top,
                                                                              max(left, 0), max(top, 0)),
                        "+repage", path], env=self.run.env, check=True, timeout=STEP_S)
        print("screenshot: " + path)

    def main_and_about(self, dpi):
        program = start_brisko(self.run, self.brisko, [])
        found = self.probe_once(["--units", UNITS, "--layout", str(MAIN)], "win_probe --layout main",
                                "main-%d" % dpi)
        expect_equal(found["client"], found["mapped"], "the main dialog's client against the system's "
                     "MapDialogRect of %s units at %d dpi" % (UNITS, dpi))
        self.sizes[("main", dpi)] = check_layout(found, "the main dialog", dpi)
        self.shoot(found["rect"][0], "main-%d" % dpi)
        self.move(dpi, found)

        # The About box, kept open for its picture until the pause file is there.
        pause = os.path.join(self.run.work, "shot-taken")
        if os.path.exists(pause):
            os.remove(pause)
        about, path = self.start_probe(["--ceiling", str(PROBE_CEILING_S), "--about", "--about-layout",
                                        str(ABOUT), "--pause-file", windows_path(pause), "--escape"],
                                       "about-%d" % dpi)

        def paused():
            if about.poll() is not None:
                raise AssertionError("the About box's probe ended before its pause")
            with open(path, "rb") as f:
                return b"\npaused=about\n" in f.read()
        wait_for("the About box's measures", paused, STEP_S)
        with open(path, "rb") as f:
            found = parse_probe(f.read())
        try:
            self.sizes[("about", dpi)] = check_layout(found, "the About box", dpi)
            self.shoot(found["about"][0], "about-%d" % dpi)
        finally:
            open(pause, "w").close()
        found = self.finish_probe(about, path, "win_probe --about")
        expect_equal(found.get("exit"), ["0"], "the program's status after Escape")
        program.wait(STEP_S)

    def move(self, dpi, opened):
        """The main dialog told it is on a screen of the next density
        (WM_DPICHANGED, as a move to another monitor), measured there, then
        told it is back, where it must be to the pixel as it opened."""
        target = DPIS[(DPIS.index(dpi) + 1) % len(DPIS)]
        name = "main-%d-at-%d" % (dpi, target)
        found = self.probe_once(["--layout", str(MAIN), "--dpi-change", str(target)],
                                "win_probe --dpi-change %d" % target, name)
        self.sizes[("moved", target)] = check_layout(found, "the main dialog moved from %d dpi" % dpi, target)
        self.shoot(found["window"][0], name)
        back = self.probe_once(["--layout", str(MAIN), "--dpi-change", str(dpi)],
                               "win_probe --dpi-change %d" % dpi, "main-%d-back" % dpi)
        expect_equal((back["size"], back["box"]), (opened["size"], opened["box"]),
                     "the main dialog back at %d dpi against itself as it opened" % dpi)

    def chooser(self, dpi):
        # The entry chosen at the density before is in the program's cache,
        # which would answer without asking: the choice is asked afresh.
        for cache in glob.glob(os.path.join(self.run.env["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                                            "Local", "brisko", "cache")):
            shutil.rmtree(cache)
        program = start_brisko(self.run, self.brisko, ["G:"])
        expected = result_text(*CHOICE_ENTRIES[0][1], "\r\n")
        fetching, fetched = self.start_probe(probe_command(self.probe, expected, ["--from-drives"])[2:],
                                             "fetch-%d" % dpi)
        caption = ["--caption-hex", CHOOSER_CAPTION.encode("utf-8").hex()]
        found = self.probe_once(caption + ["--units", CHOOSER_UNITS, "--layout", str(CHOOSER)],
                                "win_probe --layout chooser", "chooser-%d" % dpi)
        expect_equal(found["client"], found["mapped"], "the chooser's client against the system's "
                     "MapDialogRect of %s units at %d dpi" % (CHOOSER_UNITS, dpi))
        self.sizes[("chooser", dpi)] = check_layout(found, "the chooser", dpi)
        self.shoot(found["rect"][0], "chooser-%d" % dpi)
        self.probe_once(caption + ["--choose"], "win_probe --choose", "choose-%d" % dpi)
        found = self.finish_probe(fetching, fetched, "the main dialog's probe after the choice")
        expect_equal(decoded(found["result"][0]), expected, "the result box after the choice")
        program.wait(STEP_S)

    def check_moves(self):
        for dpi in DPIS:
            expect_equal(self.sizes[("moved", dpi)], self.sizes[("main", dpi)],
                         "the main dialog moved to %d dpi against the one opened there" % dpi)
            print("main dialog moved to %d dpi: %dx%d, as opened there" % ((dpi,) + self.sizes[("moved", dpi)]))

    def check_ratios(self):
        for what in ("main", "about", "chooser"):
            base = self.sizes[(what, 96)]
            for dpi in DPIS[1:]:
                size = self.sizes[(what, dpi)]
                ratios = [size[i] / base[i] for i in (0, 1)]
                print("%s at %d dpi: %dx%d, %.3f x %.3f the 96-dpi %dx%d"
                      % (what, dpi, size[0], size[1], ratios[0], ratios[1], base[0], base[1]))
                for ratio in ratios:
                    expect(abs(ratio / (dpi / 96) - 1) <= RATIO_SLACK,
                           "%s at %d dpi is %.3f times the 96-dpi size, not %.2f"
                           % (what, dpi, ratio, dpi / 96))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brisko", required=True, help="brisko.exe")
    parser.add_argument("--probe", required=True, help="win_probe.exe")
    parser.add_argument("--locale", default="ja_JP.UTF-8", choices=sorted(CODE_PAGES))
    parser.add_argument("--artifacts", default=os.getcwd())
    args = parser.parse_args()

    dpi_run = DpiRun(os.path.abspath(args.artifacts), args.locale, os.path.abspath(args.brisko),
                     os.path.abspath(args.probe))
    run = dpi_run.run
    started = time.monotonic()
    failed = None
    try:
        dpi_run.start()
        for dpi in DPIS:
            dpi_run.set_dpi(dpi)
            dpi_run.main_and_about(dpi)
            dpi_run.chooser(dpi)
        dpi_run.check_moves()
        dpi_run.check_ratios()
    except (AssertionError, RuntimeError, KeyError, subprocess.SubprocessError) as error:
        failed = error
    finally:
        run.stop()
    if failed is not None:
        print("FAILED after %.0f s: %r" % (time.monotonic() - started, failed))
        print_outputs(run.work, ["brisko.log", "probe.log", "requests.log", "openbox.log", "xvfb.log"])
        return 1
    shutil.rmtree(run.env["WINEPREFIX"], ignore_errors=True)
    print("passed in %.0f s; screenshots in %s" % (time.monotonic() - started, dpi_run.shots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
