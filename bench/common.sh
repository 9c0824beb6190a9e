# The set-up the timing scripts share: from the source root, a Release build
# of the benchmarks (in $BRISKO_BENCH_BUILD, build/bench by default), and a
# results file removed on exit. Sourced after `set -euo pipefail`;
# `bench_build [TARGET...]` builds what a script runs (every target when none
# is named). A script that sets bench_ui=ON before sourcing builds the window
# and the program as well, in build/bench-ui by default.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bench_ui=${bench_ui:-OFF}
if [[ $bench_ui == ON ]]; then
  build=${BRISKO_BENCH_BUILD:-build/bench-ui}
else
  build=${BRISKO_BENCH_BUILD:-build/bench}
fi
bench_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=ON \
    -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_UI="$bench_ui" >/dev/null
  if (($#)); then set -- --target "$@"; fi
  cmake --build "$build" -j2 "$@" >/dev/null
}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
