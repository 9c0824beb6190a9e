#!/usr/bin/env python3
"""choose_e2e.py - Choosing among several matches, and the answer remembered, with the real binary.

Brisko runs on Xvfb under openbox, in the locale given, with a virtual
drive holding the sample disc, a cache folder of its own and the local CDDB
server, whose database files the disc twice (folk, and rock as a live
album), so that its query answers 211 with both. The driver:

1. presses Enter in the drive list; "候補の選択" opens; Down, then Enter
   take the second entry, and the result box shows its titles;
2. stops the server and starts Brisko again: Enter shows the same text,
   from the cache, though no server answers;
3. Shift+Enter in the drive list asks past the cache: the failure shows,
   and the kept file is left as it was.

    choose_e2e.py --brisko BINARY [--locale NAME] [--artifacts DIR]

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, FAILURE, SAMPLES, SOURCE_DIR, charset_options,  # noqa: E402
                         locale_charset, print_outputs, start_listener, stop_processes)
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import (INPUT_S, LOOKUP_S, PROGRESS, Dialog, find_window, read_clipboard,  # noqa: E402
                      run, start_xvfb, still_running, wait_for)
from system_menu_e2e import start_openbox  # noqa: E402

CHOOSER_TITLE = "候補の選択"
STEP_S = 120
LIVE_TITLE = "アルバムタイトル：Harbour Lights (Live)\n"


def two_matches(work):
    db = os.path.join(work, "db")
    with open(os.path.join(SAMPLES, "cddb", "folk", "1a033903"), "rb") as f:
        entry = f.read()
    for category, title in (("folk", b"Harbour Lights"), ("rock", b"Harbour Lights (Live)")):
        os.makedirs(os.path.join(db, category))
        with open(os.path.join(db, category, "1a033903"), "wb") as f:
            f.write(entry.replace(b"/ Harbour Lights", b"/ " + title))
    return db


def find_chooser(env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % CHOOSER_TITLE], env=env)
    return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None


def press_in_drive_list(env, window, program, key):
    """Once the window takes input (a probe typed into the result box comes
    back on the clipboard), presses `key` in the drive list."""
    dialog = Dialog(env, window)
    run(["xdotool", "windowactivate", "--sync", window], env=env)
    what = "the Brisko window to take input"

    def takes_input():
        still_running(program, what)
        dialog.click(115, 125)
        dialog.keys("ctrl+a")
        run(["xdotool", "type", "probe"], env=env)
        dialog.copy_result_box()
        return read_clipboard(env) == b"probe"
    wait_for(what, takes_input, INPUT_S, interval=0.2)
    dialog.click(65, 17)
    dialog.keys(key)
    return dialog


def answer(env, dialog, program):
    what = "the lookup's answer in the result box"

    def answered():
        still_running(program, what)
        dialog.copy_result_box()
        text = read_clipboard(env)
        return text if text and text not in (b"probe", PROGRESS) else None
    return wait_for(what, answered, LOOKUP_S, interval=0.3).decode("utf-8")


# _MOTIF_WM_HINTS: the flags for functions and decorations, and the bits of
# minimising and maximising in each.
MWM_FUNCTIONS, MWM_DECORATIONS = 0x1, 0x2
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x8, 0x10
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


def fixed_dialog_hints(env, window):
    """What the window asks of the window manager, as a dialog of fixed size
    does: no minimise or maximise function or button in its Motif hints, a
    minimum size equal to its maximum, and so nothing openbox lets it resize
    or maximise. The problems found, as lines."""
    properties = run(["xprop", "-id", window], env=env).stdout
    problems = []
    motif = re.search(r"^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)$", properties, re.MULTILINE)
    if not motif:
        return ["the window has no _MOTIF_WM_HINTS:\n" + properties]
    flags, functions, decorations = (int(word, 16) for word in motif.group(1).split(", ")[:3])
    if not flags & MWM_FUNCTIONS or functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE):
        problems.append("_MOTIF_WM_HINTS offers minimising or maximising: " + motif.group(1))
    if not flags & MWM_DECORATIONS or decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
        problems.append("_MOTIF_WM_HINTS asks for minimise or maximise buttons: " + motif.group(1))
    minimum = re.search(r"minimum size: (\d+) by (\d+)", properties)
    maximum = re.search(r"maximum size: (\d+) by (\d+)", properties)
    if not minimum or not maximum or minimum.groups() != maximum.groups():
        problems.append("WM_NORMAL_HINTS does not fix the size:\n" + properties)
    allowed = re.search(r"^_NET_WM_ALLOWED_ACTIONS\(ATOM\) = (.*)$", properties, re.MULTILINE)
    if allowed and re.search(r"_NET_WM_ACTION_(MAXIMIZE|RESIZE)", allowed.group(1)):
        problems.append("openbox lets the window be resized or maximised: " + allowed.group(1))
    return problems


def start_brisko(brisko, env, work, name):
    program = subprocess.Popen([brisko], env=env, stdout=open(os.path.join(work, name), "w"),
                               stderr=subprocess.STDOUT)
    return program, find_window(env, program)


def end(program, env, failures):
    run(["xdotool", "key", "Escape"], env=env)
    try:
        if program.wait(STEP_S) != 0:
            failures.append("brisko ended with status %d" % program.returncode)
    except subprocess.TimeoutExpired:
        failures.append("brisko still ran %d s after Escape" % STEP_S)


def kept_files(cache):
    """Brisko's files in the cache folder (openbox keeps its own there too)."""
    cache = os.path.join(cache, "brisko")
    kept = {}
    for root, _, names in os.walk(cache):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                kept[os.path.relpath(os.path.join(root, name), cache)] = f.read()
    return kept


def run_case(brisko, locale, artifacts):
    work = tempfile.mkdtemp(prefix="brisko-e2e-choose.")
    xvfb, display_name = start_xvfb(work)
    config = os.path.join(work, "config")
    os.makedirs(os.path.join(config, "brisko"))
    with open(os.path.join(config, "brisko", "brisko.conf"), "w") as f:
        f.write("[hello]\nuser=e2e\nhost=box\n[cddb]\ntimeout=20000\n")
    cache = os.path.join(work, "cache")
    options = ["--db", two_matches(work)] + charset_options(locale_charset(locale))
    server, port = start_listener(CDDB_SERVER, work, "cddb", options)
    env = dict(os.environ, DISPLAY=display_name, LANG=locale, LC_ALL=locale, HOME=work,
               QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config, XDG_CACHE_HOME=cache,
               BRISKO_SOURCES="cddb", BRISKO_SERVERS="127.0.0.1:%d" % port,
               BRISKO_DRIVES="D=%s" % os.path.join(SAMPLES, "discs", "sample.toc"))
    for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"):
        env.pop(name, None)
    openbox = program = None
    failures = []
    try:
        openbox = start_openbox(env, work)
        # 1. The chooser: Down, then Enter take the second entry.
        program, window = start_brisko(brisko, env, work, "brisko1.log")
        failures += fixed_dialog_hints(env, window)
        dialog = press_in_drive_list(env, window, program, "Return")
        what = "the chooser to open"
        chooser = wait_for(what, lambda: still_running(program, what) or find_chooser(env),
                           STEP_S, interval=0.2)
        run(["xdotool", "windowactivate", "--sync", chooser], env=env)
        run(["import", "-window", "root", os.path.join(artifacts, "choose_e2e.png")], env=env)
        run(["xdotool", "key", "--delay", "200", "Down", "Return"], env=env)
        chosen = answer(env, dialog, program)
        if not chosen.startswith(LIVE_TITLE):
            failures.append("the second entry's text did not show: %r" % chosen)
        end(program, env, failures)
        kept = kept_files(cache)
        if list(kept) != [os.path.join("rock", "1a033903")]:
            failures.append("kept in the cache: %r" % sorted(kept))

        # 2. The servers down: the same text, from the cache.
        server.terminate()
        server.wait(10)
        program, window = start_brisko(brisko, env, work, "brisko2.log")
        dialog = press_in_drive_list(env, window, program, "Return")
        again = answer(env, dialog, program)
        if again != chosen:
            failures.append("from the cache:\n  expected %r\n  shown    %r" % (chosen, again))

        # 3. Shift+Enter asks past the cache: the failure, the file kept.
        run(["xdotool", "keyup", "shift"], env=env)
        dialog.copy_result_box()
        dialog.click(65, 17)
        dialog.keys("shift+Return")
        what = "the failure text after Shift+Enter"

        def failed():
            still_running(program, what)
            dialog.copy_result_box()
            text = read_clipboard(env).decode("utf-8", "replace")
            return text if text.startswith(FAILURE) else None
        try:
            wait_for(what, failed, LOOKUP_S, interval=0.3)
        except RuntimeError as error:
            failures.append(str(error))
        if kept_files(cache) != kept:
            failures.append("the kept file changed after a failed Shift+Enter")
        end(program, env, failures)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        failures.append(str(error))
    finally:
        stop_processes((program, openbox, server), STEP_S)
        xvfb.terminate()
        xvfb.wait(10)
    if failures:
        print("\n".join(failures))
        print("work files kept in %s" % work)
        print_outputs(work, ["brisko1.log", "brisko2.log", "openbox.log", "xvfb.log"])
        return 1
    shutil.rmtree(work)
    print("passed: chosen, remembered, and kept through a failed Shift+Enter")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--locale", default="C.UTF-8", help="the locale Brisko runs under")
    parser.add_argument("--artifacts", default=os.getcwd(), help="where the screenshot goes")
    args = parser.parse_args()
    return run_case(os.path.abspath(args.brisko), args.locale, args.artifacts)


if __name__ == "__main__":
    sys.exit(main())
