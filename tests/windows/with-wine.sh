#!/bin/sh
# Runs a command in a fresh Wine prefix of its own, on the current X server, and removes the
# prefix afterwards. Usage: with-wine.sh [--log-pixels DPI] [--dll-dir DIR ...] -- command [args]
# --log-pixels sets Windows' display scaling (96 is 100 %, 144 is 150 %).
# --dll-dir adds a folder in which Windows programs find their DLLs (Qt, the MinGW runtime).
set -eu
. "$(dirname "$0")/../support/wait.sh"
log_pixels=""
winepath=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case $1 in
    --log-pixels) log_pixels=$2; shift 2 ;;
    --dll-dir) winepath="$winepath${winepath:+;}Z:$2"; shift 2 ;;
    *) echo "with-wine.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] && shift

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-wine.XXXXXX")
# No Mono or Gecko installers: nothing here uses .NET or HTML.
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -z "$winepath" ] || export WINEPATH="$winepath"
# Without a console Qt writes its messages and Qt Test its results to the debugger; this asks
# for standard error and output instead. Wine hands no QT_ variable of the Linux side on to
# Windows programs, only the WINE-prefixed ones, without the prefix.
export WINEQT_FORCE_STDERR_LOGGING=1
# Wine takes Windows' language and its code page for Unix file names from the Unix locale: a
# UTF-8 one that every Debian has, so that paths with umlauts work whatever locale the tests run
# in (plain C, or one that is not generated). A test that wants a German Windows sets its own.
export LC_ALL=C.UTF-8
unset LANGUAGE
# Wine's server and programs are ended within the budget too.
trap 'within "Wine to end" --quiet wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
within "Wine to make its prefix" --quiet wineboot --init
if [ -n "$log_pixels" ]; then
    within "Wine's registry" --quiet \
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$log_pixels" /f
fi
within "Wine to finish setting up the prefix" wineserver -w

status=0
"$@" || status=$?
exit $status
