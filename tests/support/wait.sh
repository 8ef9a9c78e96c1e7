# shellcheck shell=sh
# Sourced by the shell rigs and checks: every wait of theirs has the same time budget, so a wait
# that fails ends within tens of seconds, saying what it waited for, long before CTest's limit.
# The budget is 20 seconds, doubled on a machine with fewer than four processors, and multiplied
# by the machine's load per processor when that is higher (other work beside the tests slows
# every start of a server); ZINOBRA_TIME_SCALE (a whole number) sets the factor instead, for a
# machine slower still (an emulator, valgrind).

# wait_budget: prints the budget in seconds.
wait_budget() {
    wait_scale=${ZINOBRA_TIME_SCALE:-}
    if [ -z "$wait_scale" ]; then
        wait_scale=$(awk -v processors="$(nproc)" '{
            scale = processors < 4 ? 2 : 1
            load = int($1 / processors + 0.999)
            print (load > scale ? load : scale)
        }' /proc/loadavg)
    fi
    case $wait_scale in
    '' | *[!0-9]* | 0)
        echo "ZINOBRA_TIME_SCALE must be a whole number from 1, not $wait_scale" >&2
        return 1
        ;;
    esac
    echo $((20 * wait_scale))
}

# wait_until WHAT [--alive PID] COMMAND [ARGS ...]: runs COMMAND every tenth of a second until it
# succeeds. Fails, naming WHAT, when the budget is spent or, with --alive, as soon as process PID
# has ended (what it was to bring about cannot come any more).
wait_until() {
    wait_what=$1
    shift
    wait_alive=""
    if [ "$1" = "--alive" ]; then
        wait_alive=$2
        shift 2
    fi
    wait_seconds=$(wait_budget) || return 1
    wait_deadline=$(($(date +%s) + wait_seconds))
    until "$@"; do
        if [ -n "$wait_alive" ] && ! kill -0 "$wait_alive" 2>/dev/null; then
            echo "waiting for $wait_what: process $wait_alive ended first" >&2
            return 1
        fi
        if [ "$(date +%s)" -ge "$wait_deadline" ]; then
            echo "waited $wait_seconds s for $wait_what, in vain" >&2
            return 1
        fi
        sleep 0.1
    done
}

# within WHAT [--quiet] COMMAND [ARGS ...]: runs a command that blocks until it is done (a
# program, not a shell function), ending it when it takes longer than the budget; fails then,
# naming WHAT. --quiet discards what the command writes.
within() {
    within_what=$1
    shift
    within_quiet=""
    if [ "$1" = "--quiet" ]; then
        within_quiet=yes
        shift
    fi
    within_seconds=$(wait_budget) || return 1
    within_status=0
    if [ -n "$within_quiet" ]; then
        timeout "$within_seconds" "$@" >/dev/null 2>&1 || within_status=$?
    else
        timeout "$within_seconds" "$@" || within_status=$?
    fi
    if [ "$within_status" -eq 124 ]; then
        echo "waited $within_seconds s for $within_what, in vain" >&2
    fi
    return "$within_status"
}

# gone PID: succeeds once the process has ended (or only awaits its parent's wait).
gone() {
    gone_state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || gone_state=""
    [ -z "$gone_state" ] || [ "$gone_state" = Z ]
}

# all_gone PID ...: succeeds once every one of the processes has ended.
all_gone() {
    for all_gone_pid in "$@"; do
        gone "$all_gone_pid" || return 1
    done
}

# end_processes PID ...: asks every process to end at once (SIGTERM), then waits for all of them
# together, within one budget; those that have not ended by then are killed (SIGKILL). Then reaps
# those that are the shell's children. So a rig's teardown takes one budget at most, however
# many processes it ends.
end_processes() {
    [ $# -gt 0 ] || return 0
    kill "$@" 2>/dev/null || :
    if ! wait_until "processes $* to end" all_gone "$@" 2>/dev/null; then
        for end_pid in "$@"; do
            gone "$end_pid" || echo "process $end_pid did not end within the budget: killed" >&2
        done
        kill -KILL "$@" 2>/dev/null || :
    fi
    for end_pid in "$@"; do
        wait "$end_pid" 2>/dev/null || :
    done
}
