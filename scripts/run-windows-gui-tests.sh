#!/usr/bin/env bash
# run-windows-gui-tests.sh [BUILD_DIR]: the export-set editor as a real window, under Wine inside
# Xvfb. qorhost.exe opens the editor for a stored export set; bin/editor_driver.exe drives it
# through window messages and input (the caption strip and a maximise by double click, typing,
# the folder drop-down, a time range, the preview, saving, closing) and checks what the window
# shows; this script checks what the set received and takes the screenshots the driver asks for,
# then one per skin, one of a maximised window reopened, one at 144 pixels per inch, and those
# of a run by the keyboard alone (key tips, the preview). Pictures land in BUILD_DIR/screenshots/
# (default build/windows), with the glyph sheet when the Linux build
# (LINUX_BUILD, default build/normal) has its glyphsheet tool.
# Expects the Windows build to exist (scripts/run-windows-tests.sh makes it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$(cd "${1:-build/windows}" && pwd)"
linux_build="${LINUX_BUILD:-build/normal}"
shots="$build/screenshots"
rm -rf "$shots"
mkdir -p "$shots"

wine_dir=/usr/lib/wine
export PATH="$wine_dir:$PATH"
wine="$wine_dir/wine64"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect_line() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "'$2' not in $(basename "$1"):$(printf '\n%s' "$(cat "$1")")"
  echo "ok: $2"
}

WINEPREFIX="$(mktemp -d /tmp/lharbel-gui-wine.XXXXXX)"
export WINEPREFIX
xvfb_pid=""
watcher_pid=""
cleanup() {
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "== Xvfb"
display=""
for n in $(seq 99 130); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display#:}" ] || fail "Xvfb did not start"
# Wine's desktop takes the display of the first program that needs one, so it is set from here.
export DISPLAY="$display"
unset WAYLAND_DISPLAY

echo "== Wine prefix for windows"
"$wine" wineboot -i >/dev/null 2>&1
# No window manager: Wine's own window frames, and no waiting for one when a window hides.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
# Debian's Wine does not find the fonts of its own package (Tahoma, the caption buttons).
dpkg -L fonts-wine | grep -iE '\.(ttf|fon)$' | xargs -I{} cp {} "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p </dev/null >/dev/null 2>&1
# The desktop process, started now, so that it holds no later program's output open.
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1

qorhost() { timeout 120 "$wine" "$build/bin/qorhost.exe" "$@"; }
driver() { timeout 180 "$wine" "$build/bin/editor_driver.exe" "$@"; }

echo "== the data: sites, readings and the export set 'Meters'"
data="$WINEPREFIX/drive_c/lharbel-gui"
mkdir -p "$data/out"
cp samples/sites.txt samples/readings.csv "$data/"
qorhost import 'C:\lharbel-gui\sites.txt' >/dev/null
qorhost readings import 'C:\lharbel-gui\readings.csv' >/dev/null
qorhost sets create Meters --folder 'C:\lharbel-gui\out' --file export.txt --range Today >/dev/null

# Screenshots on request: the driver creates NAME.request, the picture becomes NAME.png.
(
  while true; do
    for request in "$shots"/*.request; do
      [ -e "$request" ] || continue
      name="$(basename "$request" .request)"
      import -display "$display" -window root "$shots/$name.png"
      rm -f "$request"
    done
    sleep 0.2
  done
) &
watcher_pid=$!
shots_windows="$("$wine" winepath -w "$shots" 2>/dev/null | tr -d '\r')"

echo "== editing 'Meters' in its window"
qorhost edit Meters >"$shots/edit.out" 2>&1 &
editor=$!
driver edit "$shots_windows" | tee "$shots/driver.out" || { kill "$editor" 2>/dev/null; fail "driver"; }
wait "$editor" || fail "qorhost edit: $(cat "$shots/edit.out")"
expect_line "$shots/edit.out" "Name:          Meters North"
expect_line "$shots/edit.out" "Description:   Readings of the northern district"
expect_line "$shots/edit.out" "Time range:    Up-to-date"
tr -d '\r' <"$shots/edit.out" | grep -qE '^ *Folder: +C:\\lharbel-gui$' || fail "the folder chosen from the tree is not stored"
echo "ok: the folder chosen from the tree is stored"
expect_line "$shots/edit.out" "Editor windows closed: 1"
qorhost sets show "Meters North" >"$shots/stored.out"
expect_line "$shots/stored.out" "Time range:    Up-to-date"

echo "== one picture per skin"
skins=(Office2007Blue Office2007Black Office2007Silver Office2007Green)
for skin in "${skins[@]}"; do
  qorhost edit "Meters North" --skin "$skin" >"$shots/skin.out" 2>&1 &
  editor=$!
  driver look "$shots_windows" "skin-$skin" >>"$shots/driver.out" ||
    { kill "$editor" 2>/dev/null; fail "driver: $(tail -3 "$shots/driver.out")"; }
  wait "$editor" || fail "qorhost edit --skin $skin: $(cat "$shots/skin.out")"
done
distinct="$(for skin in "${skins[@]}"; do md5sum <"$shots/skin-$skin.png"; done | sort -u | wc -l)"
[ "$distinct" -eq "${#skins[@]}" ] || fail "the skins do not change the picture"
echo "ok: every skin looks different"

echo "== a maximised window opens maximised"
for step in maximize reopen-maximized; do
  qorhost edit "Meters North" >"$shots/maximized.out" 2>&1 &
  editor=$!
  args=("$step")
  [ "$step" = maximize ] || args+=("$shots_windows")
  driver "${args[@]}" >>"$shots/driver.out" ||
    { kill "$editor" 2>/dev/null; fail "driver: $(tail -3 "$shots/driver.out")"; }
  wait "$editor" || fail "qorhost edit: $(cat "$shots/maximized.out")"
done

echo "== at 144 pixels per inch (150 %)"
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
qorhost edit "Meters North" >"$shots/dpi.out" 2>&1 &
editor=$!
driver look "$shots_windows" dpi-144 >>"$shots/driver.out" ||
  { kill "$editor" 2>/dev/null; fail "driver: $(tail -3 "$shots/driver.out")"; }
wait "$editor" || fail "qorhost edit: $(cat "$shots/dpi.out")"

echo "== the keyboard alone (still at 144 pixels per inch)"
qorhost edit "Meters North" >"$shots/keys.out" 2>&1 &
editor=$!
driver keys "$shots_windows" >>"$shots/driver.out" ||
  { kill "$editor" 2>/dev/null; fail "driver: $(tail -3 "$shots/driver.out")"; }
wait "$editor" || fail "qorhost edit: $(cat "$shots/keys.out")"
qorhost sets show "Meters North" >"$shots/stored.out"
expect_line "$shots/stored.out" "Readings of the northern district (keys)"

echo "== Ctrl+D deletes the set"
qorhost edit "Meters North" >"$shots/delete.out" 2>&1 &
editor=$!
driver delete >>"$shots/driver.out" || { kill "$editor" 2>/dev/null; fail "driver: $(tail -3 "$shots/driver.out")"; }
wait "$editor" || fail "qorhost edit: $(cat "$shots/delete.out")"
if qorhost sets show "Meters North" >/dev/null 2>&1; then fail "the set is still stored"; fi
echo "ok: the set is deleted"

# Wine's desktop belongs to the display it started with: a new server for the run without one.
echo "== without a display the editor fails with a message"
kill "$watcher_pid"
watcher_pid=""
wineserver -k
wineserver -w
unset DISPLAY
qorhost sets create Meters --folder 'C:\lharbel-gui\out' --file export.txt >/dev/null
if qorhost edit Meters >"$shots/no-display.out" 2>&1; then fail "qorhost edit ran without a display"; fi
expect_line "$shots/no-display.out" "Cannot create a window"

if [ -x "$linux_build/tools/glyphsheet/glyphsheet" ]; then
  "$linux_build/tools/glyphsheet/glyphsheet" "$shots/glyphs.png"
fi
rm -f "$shots"/*.out
echo "Screenshots: $(ls "$shots")"
echo "  in $shots"
echo "Windows GUI tests passed"
