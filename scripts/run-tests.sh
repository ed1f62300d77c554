#!/usr/bin/env bash
# Runs every test: formatting, a normal build, a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows build with its tests under Wine, and a bounded fuzzing
# run. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh

echo "== format"
scripts/check-format.sh

echo "== normal build"
scripts/build.sh build/normal
ctest --test-dir build/normal --output-on-failure -j2
echo "== the .deb package"
scripts/check-packages.sh build/normal

echo "== sanitizer build (ASan + UBSan)"
scripts/build.sh build/sanitize -DLHARBEL_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j2

echo "== Windows build, tests under Wine"
scripts/run-windows-tests.sh build/windows

if [ -x fuzz/run.sh ]; then
  echo "== fuzzing (bounded)"
  fuzz/run.sh "${FUZZ_SECONDS:-40}"
fi
echo "all test stages passed"
