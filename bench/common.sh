# The set-up both timing scripts share: from the source root, a Release build
# of the benchmarks alone (in $BRISKO_BENCH_BUILD, build/bench by default),
# and a results file removed on exit. Sourced after `set -euo pipefail`;
# `bench_build TARGET` builds the one benchmark a script runs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${BRISKO_BENCH_BUILD:-build/bench}
bench_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=ON \
    -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_UI=OFF >/dev/null
  cmake --build "$build" -j2 --target "$1" >/dev/null
}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
