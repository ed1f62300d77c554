#!/usr/bin/env bash
# check-packages.sh BUILD_DIR: builds the build's package with CPack (a .deb for Linux, a .zip
# for the Windows build) into BUILD_DIR/packages and checks that its contents list holds what a
# host developer needs.
set -euo pipefail
build="$(cd "$1" && pwd)"
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; exit 1; }

if [ -f "$build/bin/lHarbel.dll" ]; then
  package="$(ls "$build"/packages/*.zip)"
  listing() { unzip -l "$package" | awk 'NR > 3 && $4 != "" { print $4 }'; }
  expected=(bin/lHarbel.dll bin/qorhost.exe include/QorPlugin/Unit_Plugin.h
    include/QorPlugin/Unit_PluginImport.h include/QorPlugin/Unit_PluginExport.h
    include/QorPlugin/Unit_PluginVersion.h lib/cmake/QorPlugin/QorPluginConfig.cmake
    lib/cmake/QorPlugin/QorPluginStampVersion.cmake lib/pkgconfig/QorPlugin.pc host-guide.md
    examples/minimal-host/CMakeLists.txt examples/minimal-host/main.cpp)
  unexpected='\.(a|lib)$'  # hosts never link the library
else
  package="$(ls "$build"/packages/*.deb)"
  listing() { dpkg -c "$package" | awk '{ print $6 }' | sed 's|^\./||'; }
  expected=(usr/lib/liblHarbel.so usr/bin/qorhost usr/bin/qor_version_block
    usr/include/QorPlugin/Unit_Plugin.h usr/include/QorPlugin/Unit_PluginImport.h
    usr/include/QorPlugin/Unit_PluginExport.h usr/include/QorPlugin/Unit_PluginVersion.h
    usr/lib/cmake/QorPlugin/QorPluginConfig.cmake
    usr/lib/cmake/QorPlugin/QorPluginConfigVersion.cmake
    usr/lib/cmake/QorPlugin/QorPluginStampVersion.cmake usr/lib/pkgconfig/QorPlugin.pc)
  unexpected='\.(a|lib|dll|exe)$'
  dpkg-deb -f "$package" Package Version Depends
fi

contents="$(listing)"
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || { echo "FAIL: $file is not in $(basename "$package")" >&2; exit 1; }
done
if grep -E "$unexpected" <<<"$contents"; then
  echo "FAIL: $(basename "$package") holds files that do not belong there" >&2
  exit 1
fi
echo "package $(basename "$package"): ${#expected[@]} expected files present, $(wc -l <<<"$contents") entries"

if [[ "$package" == *.deb ]]; then
  # The package's binaries are stripped: its qorhost must still carry the version section that
  # the library's start-up reads.
  unpacked="$(mktemp -d /tmp/lharbel-deb.XXXXXX)"
  trap 'rm -rf "$unpacked"' EXIT
  dpkg -x "$package" "$unpacked"
  XDG_CONFIG_HOME="$unpacked/config" "$unpacked/usr/bin/qorhost" info >"$unpacked/info.txt" 2>&1 ||
    { echo "FAIL: the packaged qorhost: $(cat "$unpacked/info.txt")" >&2; exit 1; }
  grep -q "^107  QorPlugin_Import" "$unpacked/info.txt" || { cat "$unpacked/info.txt" >&2; exit 1; }
  echo "the packaged qorhost loads the packaged library"
fi
