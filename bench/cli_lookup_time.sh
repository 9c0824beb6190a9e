#!/usr/bin/env bash
# Times whole-process lookups of the sample disc against the local CDDB
# server on loopback: `brisko --lookup` (stat, query, read; the CDDB source
# alone, no cache) in turn with libcddb's query and read of the same disc
# (bench/libcddb_lookup.c), RUNS of each (50 by default), alternated so that
# both see the same machine. Prints the median, first and third quartile of
# each and the ratio of the medians. A Release build of the program and the
# bench programs goes to $BRISKO_BENCH_BUILD (build/bench-ui by default);
# $BRISKO_BENCH_PROGRAM names another brisko to time (an older build).
# Usage: bench/cli_lookup_time.sh [RUNS]
set -euo pipefail
bench_ui=ON
source "$(dirname "$0")/common.sh"
bench_build brisko libcddb_lookup
python3 - "$root" "$build" "${1:-50}" <<'PYTHON'
import os, shutil, statistics, subprocess, sys, tempfile, time
root, build, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from e2e_support import CDDB_SERVER, SAMPLES, start_listener, stop_processes

work = tempfile.mkdtemp(prefix="brisko-cli-bench.")
try:
    server, port = start_listener(CDDB_SERVER, work, "cddb", ["--db", os.path.join(SAMPLES, "cddb")])
    config = os.path.join(work, "config", "brisko")
    os.makedirs(config)
    with open(os.path.join(config, "brisko.conf"), "w") as f:
        f.write("[hello]\nuser=bench\nhost=localhost\n[cache]\nenabled=false\n")
    toc = os.path.join(SAMPLES, "discs", "sample.toc")
    with open(toc) as f:
        numbers = [line.split() for line in f if not line.startswith("#")][0]
    leadout, offsets = numbers[2], numbers[3:]
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
           "XDG_CONFIG_HOME": os.path.join(work, "config"),
           "XDG_CACHE_HOME": os.path.join(work, "cache"),
           "BRISKO_SOURCES": "cddb", "BRISKO_DRIVES": "D=" + toc,
           "BRISKO_SERVERS": "127.0.0.1:%d" % port}
    commands = {
        "brisko --lookup": [os.environ.get("BRISKO_BENCH_PROGRAM") or os.path.join(build, "app", "brisko"),
                            "--lookup"],
        "libcddb query+read": [os.path.join(build, "bench", "libcddb_lookup"), "127.0.0.1",
                               str(port), leadout] + offsets,
    }
    times = {name: [] for name in commands}
    for run in range(runs + 3):
        for name, command in commands.items():
            start = time.perf_counter()
            done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            elapsed = (time.perf_counter() - start) * 1e3
            if done.returncode != 0:
                sys.exit("%s failed (%d): %s" % (name, done.returncode, done.stderr.decode()))
            if run >= 3:  # the first runs warm the caches
                times[name].append(elapsed)
    medians = {}
    for name, values in times.items():
        q1, median, q3 = statistics.quantiles(values, n=4)
        medians[name] = statistics.median(values)
        print("%-20s median %6.2f ms  quartiles %6.2f .. %6.2f ms  (%d runs)"
              % (name, medians[name], q1, q3, len(values)))
    print("ratio of the medians: %.2f" % (medians["brisko --lookup"] / medians["libcddb query+read"]))
    stop_processes([server], 10)
finally:
    shutil.rmtree(work)
PYTHON
