#!/usr/bin/env bash
# qorhost export end to end over SQLite: imports a billing file's sites and one reading per site,
# creates an export set and exports it, reporting the time and peak memory of each step.
#
#   bench/export_end_to_end.sh QORHOST BILLING_FILE WORKDIR
#
# HOME and XDG_CONFIG_HOME should point into a scratch folder (bench/run.sh does that).
set -euo pipefail

qorhost=$1
sites=$2
work=$3
mkdir -p "$work/out"
db="$work/qorhost.db"
rm -f "$db"

# Runs a step under /usr/bin/time; prints its wall time and peak memory.
step() {
  local name=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/step.log" 2>&1 ||
    { cat "$work/step.log"; exit 1; }
  read -r seconds kilobytes <"$work/time"
  printf '  %-22s %8.2f s  %6d MB peak\n' "$name" "$seconds" $((kilobytes / 1024))
}

# One reading per site, read on the site's route day, as a handheld would deliver them.
LC_ALL=C gawk '{
  site = substr($0, 1, 12)
  previous = substr($0, 135, 6) + 0
  printf "%s-%s-%s,%.1f,2024-03-%02d\n", substr(site, 1, 4), substr(site, 5, 4),
         substr(site, 9, 4), previous + NR % 500 + 0.5, 1 + int(NR / 250) % 28
}' "$sites" | { echo "SITE,VALF,DT_RDT_DATE"; cat; } >"$work/readings.csv"

step "import (sites)" "$qorhost" import "$sites" --db "$db"
step "readings import" "$qorhost" readings import "$work/readings.csv" --db "$db"
step "sets create" "$qorhost" sets create Bench --folder "$work/out" --file billing.txt --db "$db"
step "export" "$qorhost" export Bench --db "$db"
step "export (with backup)" "$qorhost" export Bench --yes --db "$db"
printf '  billing file: %d lines, %d MB\n' "$(wc -l <"$work/out/billing.txt")" \
  $(($(stat -c %s "$work/out/billing.txt") / 1048576))
