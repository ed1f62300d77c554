#!/usr/bin/env bash
# run-windows-tests.sh [BUILD_DIR]: cross-builds the Windows targets (lHarbel.dll, qorhost.exe,
# the test runners) with mingw-w64 in BUILD_DIR (default build/windows) and runs the Windows
# tests under Wine: a fresh Wine prefix, one persistent wineserver, no display.
# LINUX_BUILD (default build/normal) is the Linux build whose qorhost writes the reference
# billing file of the end-to-end test; it is built there when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build/windows}"
linux_build="${LINUX_BUILD:-build/normal}"

# Debian installs wine64 outside PATH.
wine_dir=/usr/lib/wine
export PATH="$wine_dir:$PATH"
wine="$wine_dir/wine64"

echo "== Windows build ($build)"
# -O2: -O1 and -O3 make mingw's GCC 12 warn about code that is fine.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== Wine prefix"
WINEPREFIX="$(mktemp -d /tmp/lharbel-wine.XXXXXX)"
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installers, no window system: console programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
"$wine" wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
# One server for every run below: each program then starts in well under a second. Nothing of
# Wine may keep this script's output open once it ends.
wineserver -p </dev/null >/dev/null 2>&1
# Start the desktop process now: the first program that uses windows would start it otherwise,
# and it would hold that program's output open, so ctest would wait for it until the timeout.
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1

echo "== Windows tests under Wine"
ctest --test-dir "$build" --output-on-failure --timeout 600

echo "== the .zip package"
scripts/check-packages.sh "$build"

echo "== qorhost.exe end to end under Wine"
if [ ! -x "$linux_build/bin/qorhost" ]; then
  cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$linux_build" --target qorhost -j"$(nproc)"
fi
tests/win32/end-to-end.sh "$build/bin" "$linux_build/bin"

if command -v Xvfb >/dev/null; then
  echo "== the editor as a window under Wine inside Xvfb"
  LINUX_BUILD="$linux_build" scripts/run-windows-gui-tests.sh "$build"
else
  echo "== no Xvfb: the editor's window is not tested"
fi
echo "Windows tests passed"
