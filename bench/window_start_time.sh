#!/usr/bin/env bash
# Times the window's start: from the program's exec to the first map of a
# window on a private Xvfb server (bench/first_map.c), for `brisko` (on the
# sample disc, the CDDB source asking a port where nothing listens) in turn
# with a bare Qt dialog (bench/bare_qt_dialog.cpp), RUNS of each (30 by
# default). Prints the median and quartiles of each and the ratio of the
# medians. Builds as bench/cli_lookup_time.sh does; $BRISKO_BENCH_PROGRAM
# names another brisko to time.
# Usage: bench/window_start_time.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BRISKO_BENCH_BUILD:-build/bench-ui}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=ON \
  -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_UI=ON >/dev/null
cmake --build "$build" -j2 --target brisko first_map bare_qt_dialog >/dev/null
python3 - "$root" "$build" "${1:-30}" <<'PYTHON'
import os, shutil, socket, statistics, subprocess, sys, tempfile, time
root, build, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
work = tempfile.mkdtemp(prefix="brisko-window-bench.")
xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
try:
    display = ":" + xvfb.stdout.readline().decode().strip()
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        nobody = s.getsockname()[1]
    config = os.path.join(work, "config", "brisko")
    os.makedirs(config)
    with open(os.path.join(config, "brisko.conf"), "w") as f:
        f.write("[cache]\nenabled=false\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "DISPLAY": display,
           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "xcb",
           "XDG_CONFIG_HOME": os.path.join(work, "config"),
           "XDG_CACHE_HOME": os.path.join(work, "cache"),
           "XDG_RUNTIME_DIR": work,
           "BRISKO_SOURCES": "cddb",
           "BRISKO_DRIVES": "D=" + os.path.join(root, "samples", "discs", "sample.toc"),
           "BRISKO_SERVERS": "127.0.0.1:%d" % nobody}
    first_map = os.path.join(build, "bench", "first_map")
    commands = {
        "brisko (window)": [os.environ.get("BRISKO_BENCH_PROGRAM") or os.path.join(build, "app", "brisko")],
        "bare Qt dialog": [os.path.join(build, "bench", "bare_qt_dialog")],
    }
    times = {name: [] for name in commands}
    for run in range(runs + 3):
        for name, command in commands.items():
            done = subprocess.run([first_map] + command, env=env, capture_output=True)
            if done.returncode != 0:
                sys.exit("%s: %s" % (name, done.stderr.decode()))
            if run >= 3:
                times[name].append(float(done.stdout))
    medians = {}
    for name, values in times.items():
        q1, median, q3 = statistics.quantiles(values, n=4)
        medians[name] = statistics.median(values)
        print("%-16s median %7.2f ms  quartiles %7.2f .. %7.2f ms  (%d runs)"
              % (name, medians[name], q1, q3, len(values)))
    print("ratio of the medians: %.2f" % (medians["brisko (window)"] / medians["bare Qt dialog"]))
finally:
    xvfb.terminate()
    xvfb.wait(10)
    shutil.rmtree(work)
PYTHON
