#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev
  libbenchmark-dev libsqlite3-dev sqlite3 gawk binutils python3
  # The Windows build (mingw-w64, win32 thread model) and its tests under Wine.
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine64
  # The editor's window under Wine: a display without a screen, screenshots, Wine's fonts.
  xvfb imagemagick x11-apps fonts-wine
  # The SDK's checks: its pkg-config file, the .deb's dependencies (dpkg-shlibdeps), the .zip's
  # contents list.
  pkgconf dpkg-dev unzip
  # The locales in which Wine runs the Windows build under each ANSI code page.
  locales)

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

"$(dirname "$0")/generate-locales.sh"
