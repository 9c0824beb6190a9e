#!/usr/bin/env python3
"""wine_a11y_e2e.py - what a screen reader is told of brisko.exe under Wine.

In the prefix, locale, drives and local CDDB server of wine_e2e.py, on Xvfb
under openbox, tools/win_probe.cpp reads the dialogs from another Windows
process as a screen reader does, through MSAA (AccessibleObjectFromWindow,
get_accName, get_accRole), and watches what the program announces (an
out-of-context WinEvent hook; Wine has no UI Automation notification, so
the program takes its live region there, whose EVENT_OBJECT_LIVEREGIONCHANGED
NVDA speaks as the region's name):

- the main dialog: its name "Brisko"; the buttons named by their captions;
  the result box a text field named "結果" (by the static of no size just
  before it, as Windows names a control without a text of its own); the
  drive list and the disc ID each just after the static that names it on
  Windows ("ＣＤドライブ", "ディスクＩＤ"); the disc ID's own name its value.
  With the focus on 閉じる, far from the result box, 取得 is given: one
  announcement for each change of the box (the progress, the server asked,
  the answer), the last with the answer and the focus still on 閉じる;
- the About box: its name, and its OK button's;
- on G:, where two entries match, the chooser's list just after its prompt,
  the prompt announced when the chooser opens, then the chosen answer;
- the disc in G: changed and 更新 pressed: the new disc ID announced, once.

A hook out of context reads an object's name when it hears of the event,
which may be after the next change: the texts are checked where they cannot
have moved on (the last announcement, and the live region's own text).
Wine 8's oleacc has no proxy for a combo box (Windows' names one by the
static before it), its UI Automation no MSAA proxy (every name there is
empty) and its Dynamic Annotation is a stub: what the order of the
controls gives is checked instead, and UI Automation's names printed.

Usage: wine_a11y_e2e.py --brisko BRISKO_EXE --probe WIN_PROBE_EXE
                        [--locale LOCALE] [--artifacts DIR]
Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import SAMPLES, print_outputs, result_text  # noqa: E402
from wine_e2e import (CHOICE_DISC_ID, CHOICE_ENTRIES, CHOOSER_CAPTION, CODE_PAGES,  # noqa: E402
                      PROBE_CEILING_S, SAMPLE_TEXT, STEP_S, WINE_RUN, WineRun, decoded, expect,
                      expect_ended, expect_equal, log_probe, parse_probe, start_brisko, start_openbox,
                      start_xvfb)

# The MSAA role of a text field (ROLE_SYSTEM_TEXT).
ROLE_TEXT = 42
CLOSE_BUTTON = 2
PROGRESS = "情報を取得しています…"
PROMPT = "このディスクには複数の候補があります。一つ選んでください。"
CANDIDATES = 1004
SAMPLE_DISC_ID = "1a033903"


def names(found, prefix=""):
    """{id: (role, name)} from the probe's accname lines, and {id: label}."""
    accnames, labels = {}, {}
    for line in found.get(prefix + "accname", []):
        control, role, text = (line.split(" ") + [""])[:3]
        accnames[int(control)] = (int(role), decoded(text))
    for line in found.get(prefix + "labelled", []):
        control, text = (line.split(" ") + [""])[:2]
        labels[int(control)] = decoded(text)
    return accnames, labels


def announced(found):
    """[(focus, text)] in the order the events came."""
    heard = []
    for line in found.get("announced", []):
        index, focus, text = (line.split(" ") + [""])[:3]
        heard.append((int(index), int(focus), decoded(text)))
    return [(focus, text) for _index, focus, text in sorted(heard)]


def probe(run, probe_exe, options, what):
    status, out, err = run.wine([probe_exe, "--ceiling", str(PROBE_CEILING_S)] + options, what)
    log_probe(run, out + err)
    found = parse_probe(out)
    if "last" in found:
        print("the probe read last: " + decoded(found["last"][0]))
    expect(status == 0, "%s failed (status %d): %s" % (what, status, found.get("error")))
    return found


def check_main_dialog(run, brisko, probe_exe):
    program = start_brisko(run, brisko, [])
    expected = result_text(*SAMPLE_TEXT, "\r\n")
    found = probe(run, probe_exe, ["--caption", "Brisko", "--names", "--announcements", "--about",
                                   "--focus-on", str(CLOSE_BUTTON), "--expect-hex",
                                   expected.encode("utf-8").hex(), "--fetch", "--escape"], "win_probe (main)")
    accnames, labels = names(found)
    print("main dialog, MSAA: %s\nthe static before each: %s" % (accnames, labels))
    print("UI Automation: %s" % (found.get("uianame") or found.get("uia")))
    texts = {control: name for control, (_role, name) in accnames.items()}
    expect_equal(texts.get(0), "Brisko", "the dialog's name")
    for control, caption in ((1, "取得"), (2, "閉じる"), (1003, "更新")):
        expect_equal(texts.get(control), caption, "button %d's name" % control)
    expect_equal(accnames.get(1002), (ROLE_TEXT, "結果"), "the result box's role and name")
    expect_equal(labels, {1000: "ＣＤドライブ", 1001: "ディスクＩＤ", 1002: "結果"},
                 "the static just before the drive list, the disc ID and the result box")
    expect_equal(texts.get(1001), SAMPLE_DISC_ID, "the disc ID's own name")

    about, _ = names(found, "about-")
    print("About box, MSAA: %s" % about)
    expect_equal(about.get(0, (0, None))[1], "バージョン情報 Brisko", "the About box's name")
    expect_equal(about.get(1, (0, None))[1], "OK", "the About box's button")
    expect([name for _role, name in about.values() if "\uffff" in name] == [],
           "an icon's resource ordinal read as a name: %r" % about)

    heard = announced(found)
    print("announced: %s" % heard)
    expect_equal(found.get("from"), [str(CLOSE_BUTTON)], "where the focus was when 取得 was given")
    expect_equal(found.get("announced-answer"), ["yes"], "the answer's announcement")
    expect_equal(len(heard), 3, "announcements: the progress, the server asked, the answer")
    expect_equal(heard[-1], (CLOSE_BUTTON, expected), "the last announcement, and the focus then")
    expect_equal(found.get("region"), [expected.encode("utf-8").hex()], "the live region's text")
    expect_ended(found, program)


def check_chooser(run, brisko, probe_exe):
    program = start_brisko(run, brisko, ["G:"])
    expected = result_text(*CHOICE_ENTRIES[0][1], "\r\n")
    main = subprocess.Popen([WINE_RUN, probe_exe, "--caption", "Brisko", "--ceiling", str(PROBE_CEILING_S),
                             "--announcements", "--from-drives", "--expect-hex", expected.encode("utf-8").hex(),
                             "--fetch", "--escape"],
                            env=run.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    run.processes.append(main)
    # The chooser is left only once its live region holds the prompt.
    chooser = probe(run, probe_exe, ["--caption-hex", CHOOSER_CAPTION.encode("utf-8").hex(), "--names",
                                     "--expect-region-hex", PROMPT.encode("utf-8").hex(), "--choose"],
                    "win_probe (chooser)")
    accnames, labels = names(chooser)
    print("chooser, MSAA: %s\nthe static before each: %s" % (accnames, labels))
    expect_equal(accnames.get(0, (0, None))[1], CHOOSER_CAPTION, "the chooser's name")
    expect_equal(labels.get(CANDIDATES), PROMPT, "the static just before the chooser's list")
    expect_equal(accnames.get(1, (0, None))[1], "選択", "the chooser's default button")
    try:
        out, _err = main.communicate(timeout=STEP_S)
    except subprocess.TimeoutExpired:
        raise AssertionError("the main dialog's probe still ran %d s after the choice" % STEP_S) from None
    log_probe(run, out)
    found = parse_probe(out)
    expect(main.returncode == 0, "the main dialog's probe failed (status %d): %s"
           % (main.returncode, found.get("error")))
    texts = [text for _focus, text in announced(found)]
    print("announced on G:: %s" % texts)
    expect_equal(len(texts), 4, "announcements: the progress, the server asked, the prompt, the answer")
    expect_equal(texts[-1], expected, "the last announcement: the chosen entry")
    expect_ended(found, program)


def check_disc_change(run, brisko, probe_exe):
    choice = os.path.join(run.work, "choice.toc")
    program = start_brisko(run, brisko, ["G:"])
    watcher = subprocess.Popen([WINE_RUN, probe_exe, "--caption", "Brisko", "--ceiling", str(PROBE_CEILING_S),
                                "--announcements", "--refresh-until-hex", SAMPLE_DISC_ID.encode().hex(),
                                "--escape"],
                               env=run.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    run.processes.append(watcher)
    lines = []
    for line in watcher.stdout:
        lines.append(line)
        if line.startswith(b"watching="):
            break
    # Another disc in G:, whole at once.
    changed = choice + ".new"
    shutil.copyfile(os.path.join(SAMPLES, "discs", "sample.toc"), changed)
    os.replace(changed, choice)
    try:
        rest, _err = watcher.communicate(timeout=STEP_S)
    except subprocess.TimeoutExpired:
        raise AssertionError("the probe on G: still ran %d s after the change" % STEP_S) from None
    out = b"".join(lines) + rest
    log_probe(run, out)
    found = parse_probe(out)
    expect(watcher.returncode == 0, "the disc change's probe failed (status %d): %s"
           % (watcher.returncode, found.get("error")))
    texts = [text for _focus, text in announced(found)]
    print("announced on the change in G:: %s" % texts)
    expect_equal(texts, [SAMPLE_DISC_ID], "what the change of disc announced")
    expect_ended(found, program)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brisko", required=True, help="brisko.exe")
    parser.add_argument("--probe", required=True, help="win_probe.exe")
    parser.add_argument("--locale", default="ja_JP.UTF-8", choices=sorted(CODE_PAGES))
    parser.add_argument("--artifacts", default=os.getcwd())
    args = parser.parse_args()

    run = WineRun(os.path.abspath(args.artifacts), "a11y", args.locale)
    started = time.monotonic()
    failed = None
    try:
        xvfb, display = start_xvfb(run.work)
        run.processes.append(xvfb)
        run.env["DISPLAY"] = display
        run.processes.append(start_openbox(run.env, run.work))
        run.start_server()
        run.make_prefix()
        brisko, probe_exe = os.path.abspath(args.brisko), os.path.abspath(args.probe)
        check_main_dialog(run, brisko, probe_exe)
        check_chooser(run, brisko, probe_exe)
        check_disc_change(run, brisko, probe_exe)
    except (AssertionError, RuntimeError, subprocess.SubprocessError) as error:
        failed = error
    finally:
        run.stop()
    if failed is not None:
        print("FAILED after %.0f s: %s" % (time.monotonic() - started, failed))
        print_outputs(run.work, ["brisko.log", "probe.log", "requests.log", "openbox.log", "xvfb.log"])
        return 1
    shutil.rmtree(run.env["WINEPREFIX"], ignore_errors=True)
    print("passed in %.0f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
