#!/bin/sh
# The installer as an administrator uses it: a silent install for all users, the program started
# from its Start-menu entry, the entry under "Apps", and a silent uninstall that leaves none of
# the installed files. Judged by the files and keys left, not by Wine's exit status.
# Usage, on a private Xvfb in a fresh Wine prefix (see common.sh):
#   test-setup.sh SETUP EXECUTABLE
#   SETUP must be newer than EXECUTABLE, the build's zinobra.exe.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup=$(realpath "$1")
check_newer "$setup" "$2"

file "$setup" | grep -Eq 'PE32\+ executable .*\(GUI\),? x86-64' || fail "the installer is not 64-bit"
drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Zinobra"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zinobra.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zinobra'
cd "$drive_c"

echo "== install"
run_wine "the silent install" wine "$setup" /S
# The ZIP's layout, and the uninstaller.
check_layout "$install_dir" Uninstall.exe
find "$install_dir" | sort >installed.txt

echo "== Start menu"
[ -f "$shortcut" ] || fail "no Start-menu entry Zinobra"
LC_ALL=C grep -aq 'zinobra\.exe' "$shortcut" ||
    fail "the Start-menu entry does not name zinobra.exe"
wine start "$(winepath -w "$shortcut")" >wine.log 2>&1
window=$(wait_for_window '^Zinobra$')
xdotool windowfocus --sync "$window" key alt+F4
wait_until_gone "$window"
wait_for_wine

echo "== Apps"
wine reg query "$key" >key.txt 2>&1 || fail "no uninstall key $key"
tr -d '\r' <key.txt >key-lf.txt
for value in "DisplayName REG_SZ Zinobra" "DisplayVersion REG_SZ 0.0.1" \
    "Publisher REG_SZ Zinobra" \
    "DisplayIcon REG_SZ C:\\Program Files\\Zinobra\\zinobra.exe,0" \
    "UninstallString REG_SZ \"C:\\Program Files\\Zinobra\\Uninstall.exe\"" \
    "QuietUninstallString REG_SZ \"C:\\Program Files\\Zinobra\\Uninstall.exe\" /S"; do
    # reg prints NAME    TYPE    DATA; compare with single blanks.
    sed 's/^ *//; s/    */ /g' key-lf.txt | grep -qxF "$value" || fail "uninstall key lacks: $value"
done

echo "== uninstall"
run_wine "the silent uninstall" wine "$install_dir/Uninstall.exe" /S
while IFS= read -r path; do
    [ ! -e "$path" ] || echo "$path"
done <installed.txt >left.txt
[ ! -s left.txt ] || fail "left after uninstalling: $(cat left.txt)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall key is left"
fi
echo "PASS"
