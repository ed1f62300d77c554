#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]   bounded: each target once (default 40 s)
#   fuzz/run.sh --long HOURS [TARGET...]           long: the targets in turns of 10 minutes
#                                                  (LHARBEL_FUZZ_TURN seconds) for HOURS in all
#
# TARGET names a target without its fuzz_ prefix (round_trip); all of them by default. Each run
# prints the target's executions and coverage (libFuzzer's count of covered edges, "cov", and
# of features, "ft"); the long mode prints them after every turn, counting from its start, and
# both end with a table of every target.
#
# The build folder is build-fuzz at the top of the tree (LHARBEL_FUZZ_BUILD overrides it).
# Inputs that the fuzzer finds are kept in <build>/fuzz/corpus/<name>/ for the next run; the
# seeds in fuzz/corpus/<name>/ are only read. A crashing or hanging input is saved as
# <build>/fuzz/artifacts/<name>-crash-... (or -timeout-...), the target's log is shown, and the
# script then exits with status 1. Logs stay in <build>/fuzz/logs/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LHARBEL_FUZZ_BUILD:-$root/build-fuzz}

long=0
if [[ ${1:-} == --long ]]; then
  long=1
  hours=${2:?"--long needs the hours to run"}
  shift 2
  total=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
  turn=${LHARBEL_FUZZ_TURN:-600}
else
  seconds=${1:-40}
  [[ $# -gt 0 ]] && shift
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLHARBEL_FUZZ=ON -DLHARBEL_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers

names=("$@")
if ((${#names[@]} == 0)); then
  for fuzzer in "$build"/fuzz/fuzz_*; do
    [[ -f $fuzzer && -x $fuzzer ]] && names+=("$(basename "${fuzzer#"$build"/fuzz/fuzz_}")")
  done
fi

declare -A executions coverage features corpus result
mkdir -p "$build/fuzz/artifacts" "$build/fuzz/logs"

# Runs target $1 for $2 seconds; adds its executions and keeps its latest coverage.
run_target() {
  local name=$1 time=$2
  local fuzzer="$build/fuzz/fuzz_$name" found="$build/fuzz/corpus/$name"
  local log="$build/fuzz/logs/$name.log"
  [[ -x $fuzzer ]] || { echo "no fuzz target $name" >&2; exit 2; }
  mkdir -p "$found"
  local status=0
  "$fuzzer" -max_total_time="$time" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$name-" "$found" "$root/fuzz/corpus/$name" \
    >"$log" 2>&1 || status=$?
  local runs last
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  executions[$name]=$((${executions[$name]:-0} + ${runs:-0}))
  coverage[$name]=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  features[$name]=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus[$name]=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  if ((status != 0)); then
    result[$name]=FAILED
    cat "$log" >&2
  else
    result[$name]=${result[$name]:-ok}
  fi
  printf '%-19s %12s executions  cov %6s  ft %7s  corpus %6s  %s\n' "fuzz_$name" \
    "${executions[$name]}" "${coverage[$name]:-?}" "${features[$name]:-?}" "${corpus[$name]:-?}" \
    "${result[$name]}"
}

if ((long)); then
  echo "== ${hours} h over ${#names[@]} targets, turns of ${turn} s"
  start=$(date +%s)
  while (($(date +%s) - start < total)); do
    for name in "${names[@]}"; do
      left=$((total - ($(date +%s) - start)))
      ((left > 0)) || break
      run_target "$name" $((left < turn ? left : turn))
    done
  done
else
  echo "== ${#names[@]} targets, ${seconds} s each"
  for name in "${names[@]}"; do run_target "$name" "$seconds"; done
fi

echo "== summary"
failed=()
for name in "${names[@]}"; do
  printf '%-19s %12s executions  cov %6s  ft %7s  %s\n' "fuzz_$name" "${executions[$name]}" \
    "${coverage[$name]:-?}" "${features[$name]:-?}" "${result[$name]}"
  [[ ${result[$name]} == ok ]] || failed+=("$name")
done
if ((${#failed[@]})); then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "All fuzz targets ran without a failure."
