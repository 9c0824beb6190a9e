"""The window's start, measured: bench/window_start_time.sh and
bench/window_start_instructions.sh.

Usage: window_start.py time|instructions BUILD RUNS

The programs start on a private Xvfb server, as a user's session would start
them, with the same environment: the sample disc in drive D:, the CDDB source
asking a port on loopback where nothing listens, no cache, under C.UTF-8
or the locale $BRISKO_BENCH_LANG names (ja_JP.UTF-8). `brisko` is the
build installed into a scratch prefix (cmake --install), so that it is laid
out and linked as a package installs it: a build tree's programs carry a run
path that the loader searches for every library (the window's module brings
some sixty). $BRISKO_BENCH_PROGRAM names other brisko programs to time in its
place, separated by colons (an older build, an installed package).

Two references: a bare Qt dialog (bench/bare_qt_dialog.cpp), which draws no
text, so that Qt never reads the font configuration nor loads a font for it,
and a plain Qt dialog with the main window's controls and captions
(bench/controls_qt_dialog.cpp), which pays for what any dialog with those
controls pays.

time: from just before the exec to the first map of a window
(bench/first_map.c), RUNS runs of each program in turn after three unmeasured
rounds, so that all see the same machine. Prints the median and quartiles of
each and each brisko's median against each reference's.

instructions: each program once under callgrind, its count taken just before
it asks the X server to map its first window (the first call of
xcb_map_window): the instructions of every thread, and of the main thread
alone, which is the path to the map when the others run beside it. The
counts repeat from run to run and do not depend on the machine's load.
"""
import glob
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from brisko_x import start_xvfb  # noqa: E402


def environment(work, display):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        nobody = s.getsockname()[1]
    config = os.path.join(work, "config", "brisko")
    os.makedirs(config)
    with open(os.path.join(config, "brisko.conf"), "w") as f:
        f.write("[cache]\nenabled=false\n")
    locale = os.environ.get("BRISKO_BENCH_LANG", "C.UTF-8")
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "DISPLAY": display,
            "LANG": locale, "LC_ALL": locale, "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_CACHE_HOME": os.path.join(work, "cache"),
            "XDG_RUNTIME_DIR": work,
            "BRISKO_SOURCES": "cddb",
            "BRISKO_DRIVES": "D=" + os.path.join(ROOT, "samples", "discs", "sample.toc"),
            "BRISKO_SERVERS": "127.0.0.1:%d" % nobody}


def programs(build, work):
    """The brisko programs to measure, then the two references, by name."""
    others = [p for p in os.environ.get("BRISKO_BENCH_PROGRAM", "").split(":") if p]
    if others:
        brisko = {("brisko " + p if len(others) > 1 else "brisko"): p for p in others}
    else:
        prefix = os.path.join(work, "install")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        brisko = {"brisko": os.path.join(prefix, "bin", "brisko")}
    references = {"bare Qt dialog": os.path.join(build, "bench", "bare_qt_dialog"),
                  "Qt dialog, same controls": os.path.join(build, "bench", "controls_qt_dialog")}
    return brisko, references


def measure_times(build, runs, env, commands):
    first_map = os.path.join(build, "bench", "first_map")
    times = {name: [] for name in commands}
    for run in range(runs + 3):
        for name, program in commands.items():
            done = subprocess.run([first_map, program], env=env, capture_output=True)
            if done.returncode != 0:
                sys.exit("%s: %s" % (name, done.stderr.decode()))
            if run >= 3:
                times[name].append(float(done.stdout))
    medians = {}
    for name, values in times.items():
        q1, median, q3 = statistics.quantiles(values, n=4)
        medians[name] = median
        print("%-26s median %7.2f ms  quartiles %7.2f .. %7.2f ms  (%d runs)" % (name, median, q1, q3, len(values)))
    return medians


def instructions(work, env, program, separate_threads):
    """Instructions up to the first map request: every thread's, or the main thread's."""
    out = os.path.join(work, "callgrind.%p")
    valgrind = subprocess.Popen(["valgrind", "--tool=callgrind", "--dump-before=xcb_map_window",
                                 "--separate-threads=" + ("yes" if separate_threads else "no"),
                                 "--callgrind-out-file=" + out, program],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dump = out.replace("%p", str(valgrind.pid)) + (".1-01" if separate_threads else ".1")
    try:
        deadline = time.monotonic() + 300
        while not os.path.exists(dump):
            if valgrind.poll() is not None or time.monotonic() > deadline:
                sys.exit("%s: no window mapped under callgrind" % program)
            time.sleep(0.2)
        time.sleep(0.5)  # the dump written whole
    finally:
        valgrind.terminate()
        valgrind.wait(60)
    with open(dump) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                count = int(line.split()[1])
                break
    for leftover in glob.glob(os.path.join(work, "callgrind.*")):
        os.remove(leftover)
    return count


def main():
    mode, build, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    work = tempfile.mkdtemp(prefix="brisko-window-bench.")
    xvfb, display = start_xvfb(work, "1280x1024x24")
    try:
        env = environment(work, display)
        brisko, references = programs(build, work)
        commands = dict(brisko, **references)
        if mode == "time":
            medians = measure_times(build, runs, env, commands)
            for name in brisko:
                print("%s against the %s: %.2f; against the %s: %.2f"
                      % (name, "bare dialog", medians[name] / medians["bare Qt dialog"],
                         "same controls", medians[name] / medians["Qt dialog, same controls"]))
        else:
            counts = {}
            for name, program in commands.items():
                counts[name] = (instructions(work, env, program, False), instructions(work, env, program, True))
                print("%-26s %6.1f M instructions, main thread %6.1f M"
                      % (name, counts[name][0] / 1e6, counts[name][1] / 1e6))
            for name in brisko:
                print("%s main thread against the bare dialog: %.2f; against the same controls: %.2f"
                      % (name, counts[name][1] / counts["bare Qt dialog"][1],
                         counts[name][1] / counts["Qt dialog, same controls"][1]))
    finally:
        xvfb.terminate()
        xvfb.wait(10)
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
