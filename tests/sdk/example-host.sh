#!/usr/bin/env bash
# example-host.sh BUILD_DIR: the SDK as a host developer uses it. Installs the build into a
# temporary prefix, builds the example host installed there from that prefix alone
# (find_package), runs it on the sample billing file and checks what it prints. A Linux build
# also checks a host without its version section, the installed qorhost and the pkg-config file;
# a Windows build (lHarbel.dll) builds the example with mingw-w64 and runs it under Wine
# (WINEPREFIX prepared, wine64 on PATH).
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d /tmp/lharbel-sdk.XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "'$2' not in $(basename "$1"):$(printf '\n%s' "$(head -20 "$1")")"
  echo "ok: $2"
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "install: $(cat "$work/install.log")"
example="$(dirname "$(find "$prefix" -path '*/examples/minimal-host/CMakeLists.txt')")"
[ -d "$example" ] || fail "the example host is not installed"

if [ -f "$build/bin/lHarbel.dll" ]; then
  # The cross toolchain looks for packages below its own root only: the package is named.
  configure=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
    -DQorPlugin_DIR="$prefix/lib/cmake/QorPlugin")
  run() { wine64 "$work/example/minimal-host.exe" "$@" | tr -d '\r'; }
  library="Z:$prefix/bin/lHarbel.dll"
  sites="Z:$root/samples/sites.txt"
else
  configure=(-DCMAKE_PREFIX_PATH="$prefix")
  run() { "$work/example/minimal-host" "$@"; }
  library="$prefix/lib/liblHarbel.so"
  sites="$root/samples/sites.txt"
fi

echo "== building the example host from $prefix"
cmake -S "$example" -B "$work/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" "${configure[@]}" >"$work/configure.log" ||
  fail "configure: $(cat "$work/configure.log")"
cmake --build "$work/example" >"$work/build.log" 2>&1 || fail "build: $(cat "$work/build.log")"

echo "== an import of the sample billing file through it"
run "$library" "$sites" >"$work/out.txt" 2>"$work/err.txt" || fail "minimal-host: $(cat "$work/err.txt")"
expect "$work/out.txt" "plug-in 107 QorPlugin_Import: 1. Harbel Text Import"
expect "$work/out.txt" "plug-in 108 QorPlugin_Export: 1. Harbel Text Export"
expect "$work/out.txt" "option Update_Existing_Records = true"
expect "$work/out.txt" "records: 25"
expect "$work/out.txt" '1: SITE="1204-0031-0007" SBH_SERIALNO="04711000" STREET="Calle Mayor" STREETNO1="12" STREETNO2=null CSTNAME="José Muñoz" SITELCT="Cellar, left of the stairs" ADC_VALF=0 SBH_VALF=1000 SBH_UNT="m3" AMR_SERIALNO="04711000"'
expect "$work/err.txt" "Importing Site ID: 1204-0031-0007 04711000"
records="$(grep -c '^[0-9]*: SITE=' "$work/out.txt" || true)"
[ "$records" -eq 25 ] || fail "$records records printed, not 25"
echo "ok: 25 records"

echo "== a billing file that is not there"
if run "$library" "${sites%sites.txt}missing.txt" >"$work/out.txt" 2>"$work/err.txt"; then
  fail "minimal-host succeeded without a billing file"
fi
expect "$work/err.txt" "minimal-host: "
expect "$work/err.txt" "missing.txt"

[ -f "$build/bin/lHarbel.dll" ] && exit 0

echo "== without its version section the host gets no plug-ins"
objcopy --remove-section .qorversion "$work/example/minimal-host" "$work/unstamped-host"
if "$work/unstamped-host" "$library" "$sites" >"$work/out.txt" 2>"$work/err.txt"; then
  fail "an unstamped host imported"
fi
expect "$work/err.txt" "App Error : ReadVersionInfo"
expect "$work/err.txt" "minimal-host: the library's start-up failed"

echo "== the installed qorhost finds the installed library"
contract="$(sed -n 's/^#define QOR_PLUGIN_CONTRACT_VERSION_\(MAJOR\|MINOR\) //p' \
  "$prefix/include/QorPlugin/Unit_PluginVersion.h" | paste -sd.)"
"$prefix/bin/qorhost" info >"$work/info.txt" 2>&1 || fail "qorhost info: $(cat "$work/info.txt")"
expect "$work/info.txt" "library: $prefix/bin/../lib/liblHarbel.so"
expect "$work/info.txt" "contract: $contract"
expect "$work/info.txt" "107  QorPlugin_Import"

echo "== the pkg-config file"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ -f "$(pkg-config --variable=plugin_library QorPlugin)" ] || fail "plugin_library is not the library"
[ "$(pkg-config --variable=contract_version QorPlugin)" = "$contract" ] || fail "contract_version"
echo '#include <QorPlugin/Unit_PluginExport.h>' |
  c++ -std=c++17 -fsyntax-only $(pkg-config --cflags QorPlugin) -x c++ - ||
  fail "the headers do not compile with pkg-config's flags"
echo "ok: pkg-config --cflags QorPlugin compiles the headers"
