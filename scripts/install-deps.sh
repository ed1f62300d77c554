#!/usr/bin/env bash
# install-deps.sh [main|all]: installs the Debian packages that are missing.
#   main  what the main job needs to build the library and qorhost and run the round trip
#   all   that and what the tests, the benchmarks, the fuzzing and the Windows build add (default)
set -euo pipefail
set_of="${1:-all}"

main_packages=(cmake ninja-build g++ binutils libsqlite3-dev
  # qorhost's command-line parser (header-only; the Windows build uses the same headers).
  libcli11-dev)
test_packages=(clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 gawk python3
  # The tests read qorhost's JSON Lines with a JSON parser (header-only).
  nlohmann-json3-dev
  # The Windows build (mingw-w64, win32 thread model) and its tests under Wine.
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine64
  # The editor's window under Wine: a display without a screen, screenshots, Wine's fonts.
  xvfb imagemagick x11-apps fonts-wine
  # The SDK's checks: its pkg-config file, the .deb's dependencies (dpkg-shlibdeps), the .zip's
  # contents list.
  pkgconf dpkg-dev unzip
  # The locales in which Wine runs the Windows build under each ANSI code page.
  locales)

case "$set_of" in
  main) packages=("${main_packages[@]}") ;;
  all) packages=("${main_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [main|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales come with the test packages; the main job needs none.
if [ "$set_of" = all ]; then
  "$(dirname "$0")/generate-locales.sh"
fi
