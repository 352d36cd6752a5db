#!/usr/bin/env bash
# Tries the Windows build as a teacher would, under Wine on a virtual screen: unpacks the zip, starts
# Velmora.exe with the sample class, types a comment, imports a roster file, writes a workbook and a
# PDF, closes it, and checks what reached the disk; then installs with the installer, starts the
# installed Velmora and uninstalls it. Screenshots land in build-windows/wine-test/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${VELMORA_WINDOWS_CACHE:-$HOME/.cache/velmora-windows}
work=$root/build-windows/wine-test

. "$root/packaging/install-missing.sh"
install_missing wine wine64 xvfb openbox xdotool imagemagick unzip poppler-utils

zip=$(ls -t "$root"/build-windows/velmora-*-win64.zip 2>/dev/null | head -1 || true)
setup=$(ls -t "$root"/build-windows/velmora-*-setup.exe 2>/dev/null | head -1 || true)
[ -n "$zip" ] && [ -n "$setup" ] || { echo "No zip or installer in build-windows/: run ./build.sh windows first." >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
app=$(find "$work" -maxdepth 2 -name Velmora.exe -printf '%h\n' | head -1)

export WINEPREFIX=$cache/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=:${VELMORA_WINE_DISPLAY:-57}
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp &
xvfb=$!
cleanup() {
  chattr -i "$WINEPREFIX/drive_c/Program Files/Velmora" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
openbox >/dev/null 2>&1 &
[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init; wineserver -w; }

failures=0
check() { # description, command...
  local description=$1; shift
  if "$@"; then echo "ok: $description"; else echo "FAILED: $description" >&2; failures=$((failures + 1)); fi
}
shot() { import -window root "$work/$1.png"; echo "screenshot: $work/$1.png"; }
window() { timeout 90 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GB18030; }
holds() { grep -qF "$(gbk "$2")" "$1"; } # file holds the text in GBK

keys() { xdotool key --delay 150 "$@"; sleep 2; }
# Keys for a window by its title: a native file dialog that closes leaves no window focused under Wine.
keys_in() { local title=$1; shift; xdotool windowactivate --sync "$(window "$title")"; sleep 1; keys "$@"; }
# A Windows path typed into a file dialog: Wine shows the Linux root as drive Z:.
type_path() {
  sleep 3 # the dialog comes up, or settles after a type was chosen
  keys End shift+Home BackSpace
  xdotool type --delay 40 "$(winepath -w "$1")"
  sleep 1
  keys Return
}
printf '%s\r\n' 测试甲 测试乙 | iconv -f UTF-8 -t GB18030 >"$work/names.txt"

wine "$app/Velmora.exe" >"$work/wine.log" 2>&1 &
velmora=$! # wine's loader lives as long as the program
main=$(window 'Velmora V2020' || true)
sleep 5
shot main-window
[ -n "$main" ] || { echo "FAILED: no main window within 90 s; see main-window.png" >&2; exit 1; }
check "starts with the sample class: dezod.ini made from dezod.dat" test -f "$app/dezod.ini"

# A comment typed into the editor of the first student; xdotool types Chinese one character at a time.
xdotool mousemove --window "$main" 500 420 click 1
sleep 1
xdotool type --delay 80 "ok 2026"
sleep 2
shot typed-comment
check "the typed comment reaches dezod.ini beside the GBK name" holds "$app/dezod.ini" "林晓雨：ok 2026"

# The roster window (Alt+M): a GBK name list chosen with Alt+F, then confirmed with Alt+O.
keys alt+m
keys alt+f
type_path "$work/names.txt"
shot roster-imported
# Confirming stores the roster and closes the window.
keys_in 学生名单操作 alt+o
shot roster-confirmed
check "the imported names reach dezod.ini" holds "$app/dezod.ini" 测试乙

# The output window (Alt+S): all students (Alt+A), then a workbook and a PDF through "输出文件" (Alt+F),
# each acknowledged. The type is chosen first, as in any Windows save dialog: Wine adds the chosen type's
# extension to a name that lacks it, and re-adds one when the type changes after the name is typed.
keys_in 'Velmora V2020' alt+s
keys_in 输出评语 alt+a
for output in 1:comments.xlsx 3:comments.pdf; do
  type_index=${output%%:*} file=${output#*:}
  keys_in 输出评语 alt+f
  sleep 3
  keys Tab Home $(printf 'Down %.0s' $(seq "$type_index")) shift+Tab
  type_path "$work/$file"
  shot "output-$file"
  keys Return
done
keys_in 输出评语 alt+b
check "the workbook is written" sh -c "unzip -p '$work/comments.xlsx' xl/sharedStrings.xml | grep -q 'ok 2026'"
# Copied out of the PDF, the text is what was written: 雨, not the radical ⾬ that shares its glyph.
check "the PDF is written and its text holds the name and the comment" \
  sh -c "pdftotext -enc UTF-8 '$work/comments.pdf' - | grep -qF '林晓雨：ok 2026'"
shot before-closing

# Closing through the window manager ends Velmora as the close box does.
keys_in 'Velmora V2020' alt+F4
for _ in $(seq 20); do kill -0 "$velmora" 2>/dev/null || break; sleep 1; done
check "Velmora shuts down" sh -c "! kill -0 $velmora 2>/dev/null"

# The installer, silent (/S) as an administrator would roll it out; then the installed Velmora.
installed="$WINEPREFIX/drive_c/Program Files/Velmora"
appdata_class() { ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Velmora/dezod.ini >/dev/null 2>&1; }
rm -rf "$installed" "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Velmora
wine "$setup" /S
wineserver -w
check "the installer puts Velmora.exe under Program Files" test -f "$installed/Velmora.exe"
check "the installer adds a Start-menu entry" \
  test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora/Velmora.lnk"
# An ordinary Windows user cannot add files to Program Files; under Wine everyone can. Made unchangeable
# (root on ext4 can), the folder is what a teacher's account meets, and the class goes to %APPDATA%.
closed=false
chattr +i "$installed" 2>/dev/null && closed=true
wine "$installed/Velmora.exe" >>"$work/wine.log" 2>&1 &
velmora=$!
window 'Velmora V2020' >/dev/null || true
sleep 5
shot installed-main-window
if $closed; then
  check "the installed Velmora keeps the class in %APPDATA%\\Velmora" appdata_class
else
  check "the installed Velmora starts with the sample class beside itself" test -f "$installed/dezod.ini"
fi
keys_in 'Velmora V2020' alt+F4
for _ in $(seq 20); do kill -0 "$velmora" 2>/dev/null || break; sleep 1; done
chattr -i "$installed" 2>/dev/null || true
wine "$installed/Uninstall.exe" /S
wineserver -w
sleep 3 # the uninstaller finishes from a copy of itself
check "the uninstaller removes the program" sh -c "! test -f '$installed/Velmora.exe'"
if $closed; then check "the class stays after uninstalling" appdata_class; fi

echo "wine-test: $failures failure(s)"
exit $((failures > 0))
