#!/bin/sh
# Runs a Windows test program (under Wine) and does for it on the X server what a Windows
# program cannot: it writes one request a line to standard output and reads "done" or "failed"
# from standard input. Everything else it writes is passed on.
#   x-request: root-color RED GREEN BLUE    fills the root window with that colour
#   x-request: pointer X Y                  moves the real pointer there
#   x-request: key NAME                     presses and releases a key (a letter or a digit)
# Usage: serve-x-requests.sh command [args ...]
set -euf
. "$(dirname "$0")/../support/x-actions.sh"
pipes=$(mktemp -d)
trap 'rm -rf "$pipes"' EXIT
mkfifo "$pipes/requests" "$pipes/answers"
"$@" <"$pipes/answers" >"$pipes/requests" &
program=$!
exec 3>"$pipes/answers" 4<"$pipes/requests"

# Only these requests, with plain numbers and key names: nothing the program writes is run.
carry_out() {
    # shellcheck disable=SC2086
    set -- $1
    [ $# -gt 0 ] || return 1
    request=$1
    shift
    case $request in
    root-color) fill_root "$@" ;;
    pointer) move_pointer "$@" ;;
    key) press_key "$@" ;;
    *) return 1 ;;
    esac
}

cr=$(printf '\r')
while IFS= read -r line <&4; do
    line=${line%"$cr"}
    case $line in
    "x-request: "*)
        if carry_out "${line#x-request: }"; then echo "done" >&3; else echo "failed" >&3; fi
        ;;
    *) printf '%s\n' "$line" ;;
    esac
done
exec 3>&-
status=0
wait $program || status=$?
exit $status
