#!/usr/bin/env bash
# The main job: builds the library and the reference host, then shows the billing sample split
# into its columns. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh build/normal -DLHARBEL_TESTS=OFF
echo "main job: built build/normal"
