#!/bin/sh
# The programs that the desktop tests start as a user would (Zinobra, the control window) get a
# desktop session's environment in every desktop rig: tst_desktop's userEnvironment reads theirs
# (/proc/PID/environ) and fails on a variable of the test's or the rig's own. A rig that cannot
# run its desktop here skips (77); the test skips only when every rig does.
# Usage: test-user-env.sh TST_DESKTOP --rig RIG [RIG-OPTIONS ...] [--rig ...]
set -eu
program=$1
shift
ran=0
failed=0
# run_rig RIG [OPTIONS ...]: userEnvironment in that rig.
run_rig() {
    status=0
    "$@" -- "$program" userEnvironment || status=$?
    IFS=' '
    case $status in
    0) ran=$((ran + 1)) && echo "ok: $*" ;;
    77) echo "skipped: $*" ;;
    *) failed=1 && echo "FAIL: $*" ;;
    esac
}
# Each rig's words, one a line, run at the next --rig.
rig=""
newline='
'
for argument in "$@" --rig; do
    if [ "$argument" != "--rig" ]; then
        rig="$rig${rig:+$newline}$argument"
    elif [ -n "$rig" ]; then
        saved_ifs=$IFS
        IFS=$newline
        set -f
        # shellcheck disable=SC2086 # split at the lines only
        run_rig $rig
        set +f
        IFS=$saved_ifs
        rig=""
    fi
done
[ "$failed" -eq 0 ] || exit 1
[ "$ran" -gt 0 ] || { echo "no rig runs here"; exit 77; }
echo PASS
