#!/usr/bin/env bash
# Builds the benchmarks in a Release folder (-O2), generates the billing files into a temporary
# folder and runs the benchmarks over them.
#
#   bench/run.sh [LINES] [benchmark flags...]      (default 1000000 lines)
#
# The build folder is build-bench at the top of the tree (LHARBEL_BENCH_BUILD overrides it).
set -euo pipefail

lines=${1:-1000000}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LHARBEL_BENCH_BUILD:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLHARBEL_BENCH=ON -DLHARBEL_TESTS=OFF
cmake --build "$build" --target benchmarks

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sites="$work/sites.txt"
"$build/bench/gen_billing" "$sites" "$lines"
echo "== $lines billing lines, $(du -h "$sites" | cut -f1)"

"$build/bench/bench_decode_split" "$@" "$sites"
