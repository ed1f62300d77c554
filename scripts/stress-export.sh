#!/usr/bin/env bash
# stress-export.sh [QORHOST]: exports killed at random moments and pairs of exports of the same
# billing file at once. After each, the billing file must be one complete file of one run (or
# the previous one), its backup whole, and a run that failed must say why and exit non-zero.
# Prints "N passed, N failed"; exits 1 when any check failed.
#
# Sizes: STRESS_RECORDS (default 200000), STRESS_KILLS (10), STRESS_PAIRS (5).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
qorhost_bin="${1:-$root/build/normal/bin/qorhost}"
records="${STRESS_RECORDS:-200000}"
kills="${STRESS_KILLS:-10}"
pairs="${STRESS_PAIRS:-5}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" LC_ALL=C LHARBEL_ANSI_CODEPAGE=1252
unset LHARBEL_MESSAGEBOX_ANSWER
out="$work/out"
billing="$out/billing.txt"
backup="$out/billing (orig).txt"
mkdir -p "$out"
qorhost() { "$qorhost_bin" "$@" --db "$work/qorhost.db"; }
# In the background without a function's subshell, so that $! is qorhost itself.
export_in_background() { exec "$qorhost_bin" export "$1" --yes --db "$work/qorhost.db"; }

# Sites, and two readings per site on two days: set A exports the first day, set B the second,
# so every line tells which run wrote it (the reading date, characters 166-171).
awk -v n="$records" 'BEGIN {
  for (i = 0; i < n; i++) {
    site = sprintf("7777%08d", i)
    printf "%s04711000%16sCalle Mayor     0012    3Anna Schmidt%15sCellar%34s", site, "", "", ""
    printf "0000250010000000000000000000000000005%6s00000\r\n", ""
  }
}' > "$work/sites.txt"
awk -v n="$records" 'BEGIN {
  print "SITE,VALF,DT_RDT_DATE"
  for (i = 0; i < n; i++) {
    site = sprintf("7777-%04d-%04d", int(i / 10000), i % 10000)
    printf "%s,1234.5,2024-03-04\n%s,2345.5,2024-03-05\n", site, site
  }
}' > "$work/readings.csv"
qorhost import "$work/sites.txt" > /dev/null
qorhost readings import "$work/readings.csv" > /dev/null
qorhost sets create A --folder "$out" --file billing.txt --from 2024-03-04 --to 2024-03-04 > /dev/null
qorhost sets create B --folder "$out" --file billing.txt --from 2024-03-05 --to 2024-03-05 > /dev/null

passed=0
failed=0
refused=0
check() {  # check DESCRIPTION PROBLEM...: passes when no problem is given
  if [ $# -eq 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED: %s:%s\n' "$1" "$(printf ' %s;' "${@:2}")"
  fi
}

# The run (A or B) that wrote the file, "previous" for the first file, or "" when the file is
# not one complete file of one run.
writer_of() {
  local file="$1"
  [ -f "$file" ] || { echo ""; return; }
  if [ "$(cat "$file")" = "previous" ]; then echo previous; return; fi
  [ "$(stat -c %s "$file")" -eq $((records * 225)) ] || { echo ""; return; }
  local dates
  dates="$(awk '{ if (length($0) != 224 || substr($0, 224) != "\r") bad = 1; d[substr($0, 166, 6)] }
                END { if (bad) exit; for (k in d) print k }' "$file")"
  case "$dates" in
    040324) echo A ;;
    050324) echo B ;;
    *) echo "" ;;
  esac
}

start_state() {
  printf 'previous' > "$billing"
  rm -f "$backup"
}

# Exports killed at random moments, from the first record to the end of the save.
start_state
begin=$(date +%s%N)
qorhost export A --yes > /dev/null 2>&1
duration_ms=$((($(date +%s%N) - begin) / 1000000 + 1))
for ((i = 1; i <= kills; i++)); do
  before="$(writer_of "$billing")"
  before_backup="$(writer_of "$backup")"
  set="$([ $((i % 2)) -eq 0 ] && echo A || echo B)"
  (export_in_background "$set" > /dev/null 2>&1) &
  child=$!
  sleep "$(awk -v max="$duration_ms" -v seed="$RANDOM" 'BEGIN { srand(seed); printf "%.3f", rand() * max / 1000 }')"
  kill -9 "$child" 2> /dev/null || true
  { wait "$child" || true; } 2> /dev/null
  now="$(writer_of "$billing")"
  now_backup="$([ -e "$backup" ] && writer_of "$backup" || echo none)"
  problems=()
  [ "$now" = "$before" ] || [ "$now" = "$set" ] || problems+=("billing file is '${now:-incomplete}'")
  if [ "$now" = "$before" ]; then
    [ "$now_backup" = "${before_backup:-none}" ] || [ "$now_backup" = "$before" ] ||
      problems+=("backup is '${now_backup:-incomplete}'")
  else
    [ "$now_backup" = "$before" ] || problems+=("backup is '${now_backup:-incomplete}', not the previous file")
  fi
  check "killed export $i of set $set (before: file '$before', backup '${before_backup:-none}')" \
    "${problems[@]}"
done

# Pairs of exports of the same file started at once: one complete file of one run; a run that
# failed exited non-zero because the other one was saving, and changed nothing.
for ((i = 1; i <= pairs; i++)); do
  start_state
  (export_in_background A > "$work/a.out" 2> "$work/a.err") &
  a=$!
  (export_in_background B > "$work/b.out" 2> "$work/b.err") &
  b=$!
  status_a=0 status_b=0
  wait "$a" || status_a=$?
  wait "$b" || status_b=$?
  now="$(writer_of "$billing")"
  now_backup="$(writer_of "$backup")"
  problems=()
  for run in a b; do
    status="status_$run"
    if [ "${!status}" -ne 0 ] && ! grep -q "is being written by another export" "$work/$run.err"; then
      problems+=("run ${run^^} exited ${!status}: $(tail -n 1 "$work/$run.err")")
    fi
  done
  if [ "$status_a" -eq 0 ] && [ "$status_b" -eq 0 ]; then
    # One after the other: the second kept the first as its backup.
    { [ "$now" = A ] && [ "$now_backup" = B ]; } || { [ "$now" = B ] && [ "$now_backup" = A ]; } ||
      problems+=("both succeeded, billing file '${now:-incomplete}', backup '${now_backup:-incomplete}'")
  elif [ "$status_a" -eq 0 ] || [ "$status_b" -eq 0 ]; then
    refused=$((refused + 1))
    winner="$([ "$status_a" -eq 0 ] && echo A || echo B)"
    [ "$now" = "$winner" ] || problems+=("billing file is '${now:-incomplete}', not run $winner's")
    [ "$now_backup" = previous ] || problems+=("backup is '${now_backup:-incomplete}'")
  else
    problems+=("both runs failed")
  fi
  grep -q "^Lines in file: $records$" "$work/a.out" "$work/b.out" ||
    problems+=("no summary reports $records lines in the file")
  check "concurrent exports $i" "${problems[@]}"
done

echo "($refused of $pairs concurrent pairs overlapped: one run was refused)"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
