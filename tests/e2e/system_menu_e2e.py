#!/usr/bin/env python3
"""system_menu_e2e.py - The About box reached from the keyboard under a real window manager.

Brisko runs on Xvfb under openbox, which takes Alt+Space for its own window
menu (one without an About item), in the locale given (ja_JP.UTF-8 by
default). The driver activates the main window, presses Shift+F10, which
opens the program's own system menu, then "a", its About item's mnemonic,
and waits for the window titled "バージョン情報 Brisko". Enter closes the
About box, Escape the program, which must end with status 0.

    system_menu_e2e.py --brisko BINARY [--locale NAME] [--artifacts DIR]
        --screenshots DIR also saves pictures of both windows with their
        frames there (brisko_main.png, brisko_about.png).

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from brisko_x import find_window, run, start_xvfb, still_running, wait_for  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import print_outputs, stop_processes  # noqa: E402

SAMPLE = os.path.join(SOURCE_DIR, "samples", "discs", "sample.toc")
ABOUT_TITLE = "バージョン情報 Brisko"
# The ceiling of each wait below, in seconds: the waits end as soon as what
# they wait for happens; a sanitizer build on a loaded machine is slow.
STEP_S = 120


def start_openbox(env, work):
    """openbox on the display, once it manages windows (it names itself on the root window)."""
    log = open(os.path.join(work, "openbox.log"), "w")
    proc = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log, stderr=log)

    def managing():
        if proc.poll() is not None:
            raise RuntimeError("openbox ended at start-up (see %s)" % log.name)
        return "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env).stdout
    wait_for("openbox to manage the display", managing, STEP_S, interval=0.2)
    return proc


def find_about(env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % ABOUT_TITLE], env=env)
    return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None


def active_window(env):
    return run(["xdotool", "getactivewindow"], env=env).stdout.strip()


def shoot(env, window, path):
    """A picture of `window` with the window manager's frame around it."""
    run(["import", "-frame", "-window", window, path], env=env)


def run_case(brisko, locale, artifacts, screenshots):
    work = tempfile.mkdtemp(prefix="brisko-e2e-system-menu.")
    xvfb, display_name = start_xvfb(work)
    env = dict(os.environ, DISPLAY=display_name, LANG=locale, LC_ALL=locale,
               QT_QPA_PLATFORM="xcb", BRISKO_DRIVES="D=%s" % SAMPLE)
    openbox = program = None
    failures = []
    try:
        openbox = start_openbox(env, work)
        program = subprocess.Popen([brisko], env=env,
                                   stdout=open(os.path.join(work, "brisko.log"), "w"),
                                   stderr=subprocess.STDOUT)
        window = find_window(env, program)
        # The window manager gives the new window the focus; wait until it has.
        run(["xdotool", "windowactivate", "--sync", window], env=env)
        wait_for("the Brisko window to become active", lambda: active_window(env) == window,
                 STEP_S, interval=0.2)
        if screenshots:
            time.sleep(0.5)  # the first paint
            shoot(env, window, os.path.join(screenshots, "brisko_main.png"))
        run(["xdotool", "key", "--delay", "200", "shift+F10", "a"], env=env)
        about = None
        try:
            what = "the About box to open"
            about = wait_for(what, lambda: still_running(program, what) or find_about(env),
                             STEP_S, interval=0.2)
        except RuntimeError as error:
            failures.append(str(error))
        run(["import", "-window", "root", os.path.join(artifacts, "system_menu_e2e.png")], env=env)
        if about is not None:
            if screenshots:
                time.sleep(0.5)
                shoot(env, about, os.path.join(screenshots, "brisko_about.png"))
            run(["xdotool", "key", "Return"], env=env)  # OK closes the About box
            try:
                wait_for("the About box to close", lambda: find_about(env) is None,
                         STEP_S, interval=0.2)
                wait_for("the main window to become active again",
                         lambda: active_window(env) == window, STEP_S, interval=0.2)
            except RuntimeError as error:
                failures.append(str(error))
        run(["xdotool", "key", "Escape"], env=env)
        try:
            status = program.wait(STEP_S)
            if status != 0:
                failures.append("brisko ended with status %d" % status)
        except subprocess.TimeoutExpired:
            failures.append("brisko still ran %d s after Escape" % STEP_S)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        # A wait reached its ceiling, or a program ended before its time.
        failures.append(str(error))
    finally:
        stop_processes((program, openbox), STEP_S)
        xvfb.terminate()
        xvfb.wait(10)
    if failures:
        print("\n".join(failures))
        print("work files kept in %s" % work)
        print_outputs(work, ["brisko.log", "openbox.log", "xvfb.log"])
        return 1
    shutil.rmtree(work)
    print("passed: Shift+F10, then a, opened %s" % ABOUT_TITLE)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--locale", default="ja_JP.UTF-8", help="the locale Brisko runs under")
    parser.add_argument("--artifacts", default=os.getcwd(), help="where the screenshot of the screen goes")
    parser.add_argument("--screenshots", help="save pictures of both windows here")
    args = parser.parse_args()
    return run_case(os.path.abspath(args.brisko), args.locale, args.artifacts, args.screenshots)


if __name__ == "__main__":
    sys.exit(main())
