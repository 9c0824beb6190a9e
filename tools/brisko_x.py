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


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=30, **kwargs)


def start_xvfb(work):
    """An Xvfb server on a display number of its own choosing (-displayfd), so
    that tests running side by side never share one; (process, DISPLAY).
    It does not reset when its last client leaves (-noreset): a program
    started next would find no display while it resets."""
    log = open(os.path.join(work, "xvfb.log"), "w")
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                             "-screen", "0", "800x600x24"], stdout=log, stderr=log,
                            pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number


def find_window(env, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = run(["xdotool", "search", "--onlyvisible", "--name", "^Brisko$"], env=env)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.2)
    raise RuntimeError("the Brisko window did not appear")


def window_size(env, window):
    """(width, height) of the window in pixels."""
    shape = run(["xdotool", "getwindowgeometry", "--shell", window], env=env).stdout
    values = dict(line.split("=", 1) for line in shape.split() if "=" in line)
    return int(values["WIDTH"]), int(values["HEIGHT"])


def read_clipboard(env):
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                         capture_output=True, env=env, timeout=30)
    return got.stdout if got.returncode == 0 else b""


class Dialog:
    """Clicks and keys at places of the main dialog, given in its dialog units
    (221 x 223): the window is the dialog's client area, as there is no
    window manager on Xvfb."""

    def __init__(self, env, window):
        self.env = env
        self.window = window
        self.width, self.height = window_size(env, window)

    def click(self, x, y):
        run(["xdotool", "mousemove", "--window", self.window, str(x * self.width // 221),
             str(y * self.height // 223), "click", "1"], env=self.env)

    def keys(self, *keys):
        run(["xdotool", "key", "--delay", "50"] + list(keys), env=self.env)

    def copy_result_box(self):
        self.click(110, 120)  # the result box: 2..218 by 41..199
        self.keys("ctrl+a", "ctrl+c")


def fetch_and_copy(env, window):
    """Enter in the drive list runs the lookup; then the result box is selected
    and copied. Returns the clipboard's bytes."""
    dialog = start_lookup(env, window)
    # The lookup runs on a thread of its own, so the box shows the progress
    # text until the result arrives: copy until something else shows.
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        dialog.copy_result_box()
        copied = read_clipboard(env)
        if copied and copied != b"probe" and copied != PROGRESS:
            return copied
        time.sleep(0.2)
    raise RuntimeError("the lookup's text did not reach the clipboard")


# What the result box shows while a lookup runs.
PROGRESS = "情報を取得しています…".encode("utf-8")


def start_lookup(env, window):
    """Once the window takes input, presses Enter in the drive list, which
    starts the lookup. Returns the Dialog."""
    dialog = Dialog(env, window)
    run(["xdotool", "windowfocus", "--sync", window], env=env)
    # A window can be on the screen before the program takes input from it.
    # Type a probe into the result box and copy it until it shows up on the
    # clipboard; the lookup replaces it anyway.
    deadline = time.monotonic() + 30
    while read_clipboard(env) != b"probe":
        if time.monotonic() > deadline:
            raise RuntimeError("the Brisko window takes no input")
        dialog.click(110, 120)
        dialog.keys("ctrl+a")
        run(["xdotool", "type", "probe"], env=env)
        dialog.copy_result_box()
        time.sleep(0.2)
    dialog.click(60, 12)  # the drive list's field: 46..84 by 6..20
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
