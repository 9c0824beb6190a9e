#!/usr/bin/env python3
"""brisko_x.py - Drive Brisko's main window on an X display, as a user would.

For the black-box tests and the demo: start Xvfb on a free display, find the
window titled "Brisko", press Enter in the drive list (which starts the title
lookup), and, once the answer shows, copy the result box's text to the
clipboard with select all and copy. Needs xdotool, xclip and, for
screenshots, ImageMagick's import.

    brisko_x.py fetch --screenshot FILE
        with DISPLAY set and Brisko running: run the lookup, print the text,
        save a picture of the window.
"""

import argparse
import os
import subprocess
import sys
import time

# Ceilings of the waits below, in seconds. Every wait ends as soon as what
# it waits for happens; a ceiling is reached only when something is wrong.
# They are generous: a sanitizer build of brisko on a loaded two-core
# machine has taken over 30 s to put its window up.
WINDOW_S = 180   # the window appearing
INPUT_S = 120    # the window taking input
LOOKUP_S = 180   # the lookup's answer showing (a connect time-out included)
COMMAND_S = 120  # one xdotool, xclip or import call


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=COMMAND_S, **kwargs)


def wait_for(what, check, seconds, interval=0.1):
    """Calls `check` until it returns a true value, and returns that; after
    `seconds` raises RuntimeError saying what was waited for and how long.
    `check` may raise to end the wait early (the program ended, say)."""
    deadline = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError("waited %d s for %s; it did not happen" % (seconds, what))
        time.sleep(interval)


def still_running(program, what):
    """Raises if `program` (a Popen, or None) has ended: then `what` will not happen."""
    if program is not None and program.poll() is not None:
        raise RuntimeError("brisko ended with status %d while waiting for %s"
                           % (program.returncode, what))


def start_xvfb(work, screen="800x600x24"):
    """An Xvfb server on a display number of its own choosing (-displayfd), so
    that tests running side by side never share one; (process, DISPLAY).
    It does not reset when its last client leaves (-noreset): a program
    started next would find no display while it resets. `screen` is its
    size and depth, WIDTHxHEIGHTxDEPTH."""
    log = open(os.path.join(work, "xvfb.log"), "w")
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                             "-screen", "0", screen], stdout=log, stderr=log,
                            pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number


def find_window(env, program=None, seconds=WINDOW_S):
    """The id of the visible window titled "Brisko", once it is mapped. With
    `program` (brisko's Popen) the wait ends at once should it end first."""
    what = "the Brisko window to appear"

    def mapped():
        still_running(program, what)
        found = run(["xdotool", "search", "--onlyvisible", "--name", "^Brisko$"], env=env)
        return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
    return wait_for(what, mapped, seconds, interval=0.2)


def window_size(env, window):
    """(width, height) of the window in pixels."""
    shape = run(["xdotool", "getwindowgeometry", "--shell", window], env=env).stdout
    values = dict(line.split("=", 1) for line in shape.split() if "=" in line)
    return int(values["WIDTH"]), int(values["HEIGHT"])


def read_clipboard(env):
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                         capture_output=True, env=env, timeout=COMMAND_S)
    return got.stdout if got.returncode == 0 else b""


class Dialog:
    """Clicks and keys at places of the main dialog, given in its dialog units
    (231 x 233): the window is the dialog's client area, as there is no
    window manager on Xvfb."""

    def __init__(self, env, window):
        self.env = env
        self.window = window
        self.width, self.height = window_size(env, window)

    def click(self, x, y):
        run(["xdotool", "mousemove", "--window", self.window, str(x * self.width // 231),
             str(y * self.height // 233), "click", "1"], env=self.env)

    def keys(self, *keys):
        run(["xdotool", "key", "--delay", "50"] + list(keys), env=self.env)

    def copy_result_box(self):
        self.click(115, 125)  # the result box: 7..223 by 46..204
        self.keys("ctrl+a", "ctrl+c")


def fetch_and_copy(env, window, program=None):
    """Enter in the drive list runs the lookup; then the result box is selected
    and copied. Returns the clipboard's bytes."""
    dialog = start_lookup(env, window, program)
    # The lookup runs on a thread of its own, so the box shows the progress
    # text until the result arrives: copy until something else shows.
    what = "the lookup's answer in the result box"
    last = [b""]

    def answered():
        still_running(program, what)
        dialog.copy_result_box()
        last[0] = read_clipboard(env)
        return last[0] if last[0] and last[0] != b"probe" and not last[0].startswith(PROGRESS) else None
    try:
        return wait_for(what, answered, LOOKUP_S, interval=0.2)
    except RuntimeError as error:
        raise RuntimeError("%s; last copied from the box: %r"
                           % (error, last[0].decode("utf-8", "replace"))) from None


# What the result box shows while a lookup runs, the source being asked
# in brackets behind it.
PROGRESS = "情報を取得しています…".encode("utf-8")


def start_lookup(env, window, program=None):
    """Once the window takes input, presses Enter in the drive list, which
    starts the lookup. Returns the Dialog."""
    dialog = Dialog(env, window)
    run(["xdotool", "windowfocus", "--sync", window], env=env)
    # A window can be on the screen before the program takes input from it.
    # Type a probe into the result box and copy it until it shows up on the
    # clipboard; the lookup replaces it anyway.
    what = "the Brisko window to take input (a probe typed into it, copied back)"

    def takes_input():
        still_running(program, what)
        if read_clipboard(env) == b"probe":
            return True
        dialog.click(115, 125)
        dialog.keys("ctrl+a")
        run(["xdotool", "type", "probe"], env=env)
        dialog.copy_result_box()
        return read_clipboard(env) == b"probe"
    wait_for(what, takes_input, INPUT_S, interval=0.2)
    dialog.click(65, 17)  # the drive list's field: 51..89 by 11..25
    dialog.keys("Return")
    return dialog


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["fetch"])
    parser.add_argument("--screenshot", help="save a picture of the window here")
    args = parser.parse_args()
    env = dict(os.environ)
    window = find_window(env)
    text = fetch_and_copy(env, window)
    if args.screenshot:
        # Leave the text unselected for the picture; X delivers the key before
        # the program's answer to a later request, so a sync with xclip suffices.
        Dialog(env, window).keys("ctrl+End")
        read_clipboard(env)
        time.sleep(0.3)
        run(["import", "-window", window, args.screenshot], env=env)
    sys.stdout.write(text.decode("utf-8", "replace"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
