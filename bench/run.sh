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

# The import: through the library's exports against iconv and gawk, and its peak memory in a
# process of its own. The plug-in's settings and qorhost's database stay in the scratch folder.
echo "== import of the $lines lines"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
import_met=yes
"$build/bench/bench_import" "$build/bin/liblHarbel.so" "$sites" "$root/bench/import_fieldwidths.awk" ||
  import_met=no
"$build/bench/bench_import" "$build/bin/liblHarbel.so" "$sites" --memory || import_met=no
[ "$import_met" = yes ] || echo "import: a target was NOT met (see above)"

# The export: Execute over an in-memory dataset against gawk, and its peak memory in a process of
# its own.
echo "== export of $lines records"
export_met=yes
"$build/bench/bench_export" "$lines" "$work/export" || export_met=no
"$build/bench/bench_export" "$lines" "$work/export" --memory || export_met=no
[ "$export_met" = yes ] || echo "export: a target was NOT met (see above)"

# qorhost end to end over SQLite (import, readings, export, verify, preview) against the sqlite3
# shell doing the same work.
echo "== qorhost against sqlite3, $lines sites"
"$root/bench/qorhost_vs_sqlite3.sh" "$build/bin/qorhost" "$sites" "$work/qorhost" ||
  echo "qorhost: a target was NOT met (see above)"
