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

# The import: through the library's exports against iconv and gawk, its peak memory in a
# process of its own, and qorhost import into SQLite end to end. The plug-in's settings and
# qorhost's database stay in the scratch folder.
echo "== import of the $lines lines"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
import_met=yes
"$build/bench/bench_import" "$build/bin/liblHarbel.so" "$sites" "$root/bench/import_fieldwidths.awk" ||
  import_met=no
"$build/bench/bench_import" "$build/bin/liblHarbel.so" "$sites" --memory || import_met=no
"$build/bench/bench_import" "$build/bin/qorhost" "$sites" --qorhost
[ "$import_met" = yes ] || echo "import: a target was NOT met (see above)"

# The export: Execute over an in-memory dataset against gawk, its peak memory in a process of its
# own, and qorhost export from SQLite end to end.
echo "== export of $lines records"
export_met=yes
"$build/bench/bench_export" "$lines" "$work/export" || export_met=no
"$build/bench/bench_export" "$lines" "$work/export" --memory || export_met=no
"$root/bench/export_end_to_end.sh" "$build/bin/qorhost" "$sites" "$work/export-e2e"
[ "$export_met" = yes ] || echo "export: a target was NOT met (see above)"
