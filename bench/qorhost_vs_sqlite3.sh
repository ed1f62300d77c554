#!/usr/bin/env bash
# qorhost end to end over SQLite against what a user could run with the sqlite3 shell instead:
# the import of a billing file's sites, one reading per site, the export of a set, its preview
# and the export's --verify. Each step's wall time and peak memory (/usr/bin/time), then each
# ratio with its target, met or NOT met.
#
#   bench/qorhost_vs_sqlite3.sh QORHOST BILLING_FILE WORKDIR
#
# The anchors:
#   import           sqlite3 ".import --csv" of the same eleven fields (as qorhost stored them)
#                    into a table with the same columns and index
#   readings import  ".import --csv" of the readings into a staging table, then the readings
#                    inserted from it joined with the sites on SITE
#   export           sqlite3 -csv of the rows the export reads (sites joined with their latest
#                    reading, in import order) into a file, synced to disk as the export syncs
#                    its billing file before it reports
#
# HOME and XDG_CONFIG_HOME should point into a scratch folder (bench/run.sh does that).
# Exits with status 1 when a target is not met.
set -euo pipefail

qorhost=$1
sites=$2
work=$3
rm -rf "$work/out"
mkdir -p "$work/out"
db="$work/qorhost.db"
rm -f "$db" "$work"/anchor*.db

declare -A seconds cpu megabytes
# Runs a step under /usr/bin/time; prints and keeps its wall time, processor time (user and
# system) and peak memory.
step() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/step.out" 2>"$work/step.log" ||
    { cat "$work/step.log"; exit 1; }
  local s user system kb
  read -r s user system kb <"$work/time"
  seconds[$name]=$s
  cpu[$name]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  megabytes[$name]=$((kb / 1024))
  printf '  %-26s %8.2f s wall %8.2f s processor %6d MB peak\n' "$name" "$s" "${cpu[$name]}" \
    $((kb / 1024))
}

site_columns="SITE, SBH_SERIALNO, STREET, STREETNO1, STREETNO2, CSTNAME, SITELCT, ADC_VALF,"
site_columns+=" SBH_VALF, SBH_UNT, AMR_SERIALNO"
joined_rows="SELECT s.SITE, s.SBH_SERIALNO, s.STREET, s.STREETNO1, s.STREETNO2, s.CSTNAME,
  s.SITELCT, s.ADC_VALF, s.SBH_VALF, r.VALF, r.DT_RDT_DATE
  FROM sites s JOIN readings r ON r.id = (SELECT l.id FROM readings l WHERE l.site_id = s.id
  ORDER BY l.DT_RDT_DATE DESC, l.id DESC LIMIT 1) ORDER BY s.id;"

# One reading per site, read on the site's route day, as a handheld would deliver them.
LC_ALL=C gawk '{
  site = substr($0, 1, 12)
  previous = substr($0, 135, 6) + 0
  printf "%s-%s-%s,%.1f,2024-03-%02d\n", substr(site, 1, 4), substr(site, 5, 4),
         substr(site, 9, 4), previous + NR % 500 + 0.5, 1 + int(NR / 250) % 28
}' "$sites" >"$work/readings-rows.csv"
{ echo "SITE,VALF,DT_RDT_DATE"; cat "$work/readings-rows.csv"; } >"$work/readings.csv"

step "import (sites)" "$qorhost" import "$sites" --db "$db"
# The anchor imports exactly what qorhost stored; the rowid stands for the id column.
sqlite3 -csv "$db" "SELECT $site_columns FROM sites ORDER BY id" >"$work/sites.csv"
cp "$db" "$work/qorhost-sites.db"
step "sqlite3 .import (sites)" sqlite3 "$work/anchor.db" \
  "CREATE TABLE sites (SITE TEXT, SBH_SERIALNO TEXT, STREET TEXT, STREETNO1 TEXT,
     STREETNO2 TEXT, CSTNAME TEXT, SITELCT TEXT, ADC_VALF REAL, SBH_VALF REAL, SBH_UNT TEXT,
     AMR_SERIALNO TEXT);
   CREATE INDEX sites_site ON sites (SITE);" ".import --csv $work/sites.csv sites"

step "readings import" "$qorhost" readings import "$work/readings.csv" --db "$db"
cp "$work/qorhost-sites.db" "$work/anchor-readings.db"
step "sqlite3 readings" sqlite3 "$work/anchor-readings.db" \
  "CREATE TEMP TABLE staging (SITE TEXT, VALF REAL, DT_RDT_DATE TEXT);" \
  ".import --csv $work/readings-rows.csv staging" \
  "INSERT INTO readings (site_id, VALF, DT_RDT_DATE)
     SELECT (SELECT MIN(s.id) FROM sites s WHERE s.SITE = g.SITE), g.VALF, g.DT_RDT_DATE
     FROM staging g;"

"$qorhost" sets create Bench --folder "$work/out" --file billing.txt --db "$db" >/dev/null
step "export" "$qorhost" export Bench --db "$db"
step "sqlite3 -csv (joined rows)" sh -c \
  'sqlite3 -csv "$1" "$2" >"$3" && sync "$3"' sh "$db" "$joined_rows" "$work/joined.csv"
step "export --verify" "$qorhost" export Bench --yes --verify --db "$db"
step "preview" "$qorhost" preview Bench --yes --db "$db"
printf '  billing file: %d lines, %d MB\n' "$(wc -l <"$work/out/billing.txt")" \
  $(($(stat -c %s "$work/out/billing.txt") / 1048576))

# Prints one ratio against its limit, with the wall times' ratio beside it when given; remembers
# a miss. Times compare as processor time (user and system), as the other benchmarks do: the
# machines these run on are shared, and their wall times follow the load more than the program.
met=yes
check() {
  local what=$1 ratio=$2 limit=$3 wall=${4:-}
  local verdict=met
  awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r <= l) }' || { verdict="NOT met"; met=no; }
  [ -z "$wall" ] || wall=$(printf '(wall %.2fx)' "$wall")
  printf '  %-40s %5.2fx %-15s limit %-4s %s\n' "$what" "$ratio" "$wall" "$limit" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / (b > 0 ? b : 0.01) }'; }
# The processor and wall time ratios of two steps, with the limit between them (check's order).
ratios() {
  echo "$(ratio "${cpu[$1]}" "${cpu[$2]}") $3 $(ratio "${seconds[$1]}" "${seconds[$2]}")"
}

file_mb=$(($(stat -c %s "$sites") / 1048576))
echo "  ratios:"
check "import / sqlite3 .import" $(ratios "import (sites)" "sqlite3 .import (sites)" 1.0)
check "import peak memory / billing file" "$(ratio "${megabytes[import (sites)]}" "$file_mb")" 1.5
check "readings import / sqlite3 staging + join" \
  $(ratios "readings import" "sqlite3 readings" 1.0)
check "export / sqlite3 -csv" $(ratios "export" "sqlite3 -csv (joined rows)" 1.0)
billing_mb=$(($(stat -c %s "$work/out/billing.txt") / 1048576))
check "export peak memory / billing file" "$(ratio "${megabytes[export]}" "$billing_mb")" 1.3
check "preview / export" $(ratios "preview" "export" 1.0)
extra() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; printf "%.3f", (d > 0 ? d : 0) }'
}
check "--verify's extra time / export" \
  "$(ratio "$(extra "${cpu[export --verify]}" "${cpu[export]}")" "${cpu[export]}")" 0.5 \
  "$(ratio "$(extra "${seconds[export --verify]}" "${seconds[export]}")" "${seconds[export]}")"
[ "$met" = yes ]
