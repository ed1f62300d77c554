#!/usr/bin/env bash
# end-to-end.sh WINDOWS_BIN LINUX_BIN: qorhost.exe under Wine against qorhost on Linux. Both
# import the sample billing file and readings into a fresh database, create the same export set
# and export it twice (the second time over the first file, which stays as the backup); the
# billing files must be byte for byte the same, and so must what both list of their data.
# Expects WINEPREFIX to name a prepared prefix and wine64 on PATH.
set -euo pipefail
windows_bin="$(cd "$1" && pwd)"
linux_bin="$(cd "$2" && pwd)"
samples="$(cd "$(dirname "$0")/../../samples" && pwd)"
work="$(mktemp -d /tmp/lharbel-e2e.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Windows sees the Linux file system as drive Z:.
windows() {
  (cd "$work/windows" && wine64 "$windows_bin/qorhost.exe" "$@" </dev/null | tr -d '\r')
}
linux() {
  (cd "$work/linux" && HOME="$work/linux/home" XDG_CONFIG_HOME="$work/linux/home/.config" \
    "$linux_bin/qorhost" "$@" </dev/null)
}

# run SIDE ROOT: the whole round trip on one side; ROOT is how that side names $work/SIDE.
run() {
  local side=$1 root=$2
  mkdir -p "$work/$side/out" "$work/$side/home"
  local db=(--db "$root/qorhost.db")
  $side validate >"$work/$side/validate.txt"
  # without the lines naming the library's file and the code page's origin (the default or the
  # system's)
  $side info | sed '/^library: /d; /^code page: /d' >"$work/$side/info.txt"
  $side import "${db[@]}" "$3/sites.txt" >/dev/null
  $side readings import "${db[@]}" "$3/readings.csv" >/dev/null
  $side sets create All "${db[@]}" --folder "$root/out" --file billing.txt \
    --range Custom --from 2000-01-01 --to 2099-12-31 >/dev/null
  $side export All "${db[@]}" --verify >"$work/$side/export.txt"
  cp "$work/$side/out/billing.txt" "$work/$side/first.txt"
  $side export All "${db[@]}" --yes >/dev/null 2>"$work/$side/overwrite.txt"
  $side sites --json "${db[@]}" >"$work/$side/sites.json"
  $side readings list "${db[@]}" >"$work/$side/readings.txt"
}

run linux "$work/linux" "$samples"
run windows "Z:$work/windows" "Z:$samples"

same() {
  if ! cmp -s "$work/linux/$1" "$work/windows/$1"; then
    echo "end to end: $1 differs between Linux and Windows" >&2
    diff <(od -c "$work/linux/$1") <(od -c "$work/windows/$1") | head -20 >&2 || true
    exit 1
  fi
}
grep -q "^Check: *passed" "$work/windows/export.txt" ||
  { echo "end to end: the Windows export's check failed" >&2; cat "$work/windows/export.txt" >&2; exit 1; }
same out/billing.txt
same "out/billing (orig).txt"
same first.txt
same sites.json
same readings.txt
same info.txt
cmp -s "$work/windows/first.txt" "$work/windows/out/billing (orig).txt" ||
  { echo "end to end: the backup is not the first billing file" >&2; exit 1; }
echo "end to end: $(wc -l <"$work/windows/out/billing.txt") billing lines byte-exact on Windows and Linux"
