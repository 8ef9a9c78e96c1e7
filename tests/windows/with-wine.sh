#!/bin/sh
# Runs a command in a fresh Wine prefix of its own, on the current X server, and removes the
# prefix afterwards. Usage: with-wine.sh [--log-pixels DPI] -- command [args ...]
# --log-pixels sets Windows' display scaling (96 is 100 %, 144 is 150 %).
set -eu
log_pixels=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case $1 in
    --log-pixels) log_pixels=$2; shift 2 ;;
    *) echo "with-wine.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] && shift

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-wine.XXXXXX")
# No Mono or Gecko installers: nothing here uses .NET or HTML.
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot --init >/dev/null 2>&1
if [ -n "$log_pixels" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$log_pixels" /f \
        >/dev/null 2>&1
fi
wineserver -w

status=0
"$@" || status=$?
exit $status
