# Sourced by with-clean-env.sh and as-user.sh, with their arguments: [NAME=VALUE ...] -- command
# [args ...]. Turns those into what env -i takes: the variables from outside for which the
# sourcing script's kept NAME says yes, then the given pairs, then the command.
# shellcheck shell=sh

# The pairs, then the command, without the separator.
separated=""
count=$#
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    count=$((count - 1))
    if [ -z "$separated" ]; then
        case $argument in
        --) separated=yes; continue ;;
        [A-Za-z_]*=*) ;;
        *) echo "${0##*/}: not NAME=VALUE: $argument" >&2; exit 2 ;;
        esac
    fi
    set -- "$@" "$argument"
done
if [ -z "$separated" ] || [ $# -eq 0 ]; then
    echo "${0##*/}: no -- and command" >&2
    exit 2
fi

# Before them, what is kept from outside.
for name in $(env | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)=.*/\1/p' | sort -u); do
    if kept "$name"; then
        eval "value=\${$name}"
        # shellcheck disable=SC2154 # set by the eval
        set -- "$name=$value" "$@"
    fi
done
