# shellcheck shell=sh
# Sourced by the rigs that start several servers of their own: each is ended with the rig.

started_pids=""

# started PID: the process is ended by stop_started.
started() {
    started_pids="$started_pids $1"
}

# stop_started: ends every process given to started, each within the wait budget (wait.sh).
stop_started() {
    # shellcheck disable=SC2086
    [ -z "$started_pids" ] || end_processes $started_pids
}
