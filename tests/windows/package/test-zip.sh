#!/bin/sh
# A Windows user's first steps with the ZIP: unpack it into a folder whose path holds blanks and
# umlauts, start zinobra.exe from another working folder, and use it.
# Usage, on a private Xvfb in a fresh Wine prefix (see common.sh):
#   test-zip.sh ZIP EXECUTABLE STEP...
#   ZIP          the package; it must be newer than EXECUTABLE, the build's zinobra.exe
#   pick         window and icon, f picks the exact pixel, Datei > Exit ends it with status 0
#   close        a close request (Alt+F4) ends it with status 0
#   stdout       zinobra.exe > zinobra.txt: the colour dialog's lines, in a German Windows
#   notes        THIRD-PARTY.txt names the exact source of its Qt: this host's qt6-base
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
zip=$(realpath "$1")
executable=$2
shift 2
check_newer "$zip" "$executable"

folder="$WINEPREFIX/drive_c/users/Jürgen/Downloads/Zinobra Farb-Tool"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
# One folder, named like the ZIP, with the program at its top.
[ "$(ls "$folder")" = "$(basename "$zip" .zip)" ] || fail "the ZIP holds more than one folder"
unpacked="$folder/$(basename "$zip" .zip)"
check_layout "$unpacked"
program="$unpacked/zinobra.exe"
windows_program=$(winepath -w "$program")
work="$WINEPREFIX/drive_c/users/Public/Documents"
mkdir -p "$work"
cd "$work"

# start_program [COMMAND...]: starts Zinobra (or COMMAND) and sets pid and window.
start_program() {
    if [ $# -eq 0 ]; then
        set -- wine "$windows_program"
    fi
    "$@" >>"$work/wine.log" 2>&1 &
    pid=$!
    window=$(wait_for_window '^Zinobra$')
}

check_exit_status() {
    wait_for_exit "$pid"
    # shellcheck disable=SC2154 # set by wait_for_exit
    [ "$exit_status" -eq 0 ] || fail "$1 ended Zinobra with exit status $exit_status"
}

for step in "$@"; do
    echo "== $step"
    case $step in
    pick)
        # Wine's trace shows where each DLL, plugin and data file comes from; Qt's messages go
        # to the same log.
        start_program env WINEDEBUG=+file,+loaddll QT_FORCE_STDERR_LOGGING=1 \
            wine "$windows_program"
        [ "$(xdotool getwindowname "$window")" = Zinobra ] || fail "window title"
        xprop -id "$window" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = ' ||
            fail "the window has no icon"
        check_pick "$window" 2a6b1d
        check_menu_exit "$window"
        check_exit_status "Datei > Exit"
        # The Windows style's plugin is qwindowsvistastyle.dll up to Qt 6.6 and
        # qmodernwindowsstyle.dll from Qt 6.7 on; the ZIP holds the one of its Qt.
        style=$(cd "$unpacked" && echo styles/q*windows*style.dll)
        [ -f "$unpacked/$style" ] || fail "no Windows style in the ZIP: $style"
        check_trace wine.log "Zinobra Farb-Tool/$(basename "$zip" .zip)" Qt6Core.dll \
            libstdc++-6.dll platforms/qwindows.dll imageformats/qico.dll "$style" icon.ico
        # The DPI awareness that the manifest sets is the one Qt asks for, so Qt reports no
        # conflict. (Wine 8 knows no per-monitor v2 and no EnableNonClientDpiScaling; Qt says
        # so, with errors 0x57 and 120, with or without a manifest.)
        if grep -E 'DpiAwareness|DpiScaling' wine.log |
            grep -v -E 'fixme:|failed: COM error 0x57 |failed for HWND 0x[0-9a-f]+ \(120\)' >&2
        then
            fail "Qt's message about the DPI awareness"
        fi
        rm wine.log
        ;;
    close)
        start_program
        xdotool windowfocus --sync "$window" key alt+F4
        check_exit_status "Alt+F4"
        ;;
    stdout)
        # cmd.exe runs the line as a user would type it, on a German Windows.
        # shellcheck disable=SC2046 # the locale's variables, one word each
        start_program env $(german_locale) wine cmd /c "$windows_program" '>' zinobra.txt
        choose_colour "$window" alt+r 0 alt+t 0 Return
        choose_colour "$window" Escape
        xdotool windowfocus --sync "$window" key alt+F4
        check_exit_status "Alt+F4"
        # "Farb&ton" (hue) is a mnemonic of Qt's German texts only: through it, the red that
        # the dialog turned cyan becomes pure red again.
        printf '(255, 0, 0) #ff0000\nabgebrochen\n' >expected.txt
        tr -d '\r' <zinobra.txt | diff expected.txt - ||
            fail "the lines on standard output (with Qt's German texts)"
        ;;
    notes)
        # The Windows Qt is built from the source of the host's own Qt, of the host's release.
        version=$(dpkg-query -W -f='${source:Version}' "qt6-base-dev:$(dpkg --print-architecture)")
        release=$(. /etc/os-release && echo "$PRETTY_NAME")
        tr -d '\r' <"$unpacked/THIRD-PARTY.txt" | tr '\n' ' ' | tr -s ' ' |
            grep -qF "source package qt6-base, version $version, as in $release" ||
            fail "THIRD-PARTY.txt does not name qt6-base $version of $release"
        ;;
    *) fail "unknown step $step" ;;
    esac
done
echo "PASS"
