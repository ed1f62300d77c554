#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
#
#   fuzz/run.sh [SECONDS_PER_TARGET]      (default 60)
#
# The build folder is build-fuzz at the top of the tree (LHARBEL_FUZZ_BUILD overrides it).
# Inputs that the fuzzer finds are kept in <build>/fuzz/corpus/<name>/ for the next run; the
# seeds in fuzz/corpus/<name>/ are only read. A crashing input is saved as
# <build>/fuzz/artifacts/<name>-crash-..., and the script then exits with status 1.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LHARBEL_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLHARBEL_FUZZ=ON -DLHARBEL_TESTS=OFF
cmake --build "$build" --target fuzzers

failed=()
for fuzzer in "$build"/fuzz/fuzz_*; do
  [[ -f $fuzzer && -x $fuzzer ]] || continue
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  found="$build/fuzz/corpus/$name"
  artifacts="$build/fuzz/artifacts"
  mkdir -p "$found" "$artifacts"
  echo "== fuzz_$name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$found" "$root/fuzz/corpus/$name"; then
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "All fuzz targets ran ${seconds}s without a failure."
