#!/usr/bin/env bash
# The main job: builds the library and the reference host, then runs the import/export round
# trip on the shipped samples — meter sites from a billing file into the host's database,
# readings from a handheld's CSV, an export set, and two exports of its billing file (the
# second keeps the first under its backup name). Installs what is missing of what it needs
# first: the compiler, CMake, Ninja, binutils, SQLite and CLI11, nothing of the tests.
#
# The demo keeps its database, per-user settings and output under build/demo/, so it can be
# run again from scratch; a real user's qorhost keeps them in ~/.config.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh main
scripts/build.sh build/main -DLHARBEL_TESTS=OFF

demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo/out"
export XDG_CONFIG_HOME="$demo/config"
export QORHOST_DB="$demo/qorhost.db"  # the database of every command below
qorhost() { "$root/build/main/bin/qorhost" "$@"; }
step() { printf '\n== %s\n' "$*"; }

step "qorhost --version; qorhost info"
qorhost --version
qorhost info
step "qorhost import samples/sites.txt"
qorhost import samples/sites.txt
step "qorhost sites --limit 5"
qorhost sites --limit 5
step "qorhost readings import samples/readings.csv"
qorhost readings import samples/readings.csv
step "qorhost sets create Meters --folder $demo/out --file billing.txt"
qorhost sets create Meters --folder "$demo/out" --file billing.txt
step "qorhost export Meters --verify"
qorhost export Meters --verify
step "qorhost export Meters --yes --verify   (the file exists: the previous one becomes the backup)"
qorhost export Meters --yes --verify
step "the output folder"
ls -l "$demo/out"
step "the first three billing lines (223 characters, CR LF shown as \\r)"
head -n 3 "$demo/out/billing.txt" | iconv -f CP1252 -t UTF-8 | sed 's/\r$/\\r/'
