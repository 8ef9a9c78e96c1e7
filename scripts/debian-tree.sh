#!/bin/sh
# A throw-away Debian tree, from a tarball that scripts/debian-tarball.sh made: unpacked into a
# folder, commands run in it through chroot, removed again. The machine's own dpkg and mounts
# stay as they are: every command runs in a mount namespace of its own (unshare), in which the
# machine's /proc, /dev, /sys and /tmp (where the sockets of X servers, compositors and buses are)
# are bound into the tree; the mounts end with the command, however it ends. As root that is all;
# another user gets a user namespace in which they are root, and the tree's files are theirs.
# A tree of another architecture (arm64) runs through qemu-user's binfmt handler.
# Usage:
#   debian-tree.sh unpack TARBALL DIR   DIR (new or empty) gets the tree
#   debian-tree.sh run DIR [--bind PATH]... -- COMMAND [ARGS ...]
#                                       COMMAND (a path in the tree) run there as root, with the
#                                       environment it is given; --bind PATH binds the machine's
#                                       PATH at the same place in the tree too
#   debian-tree.sh pack DIR TARBALL     the tree (changed by commands run in it) as a tarball
#   debian-tree.sh remove DIR
#   debian-tree.sh once TARBALL [--bind PATH]... -- COMMAND [ARGS ...]
#                                       unpack, run and remove in one, in a new folder in
#                                       /var/tmp
#   debian-tree.sh check [ARCH]         exits 0 where it can work here (with a tree of Debian
#                                       architecture ARCH, when given), else says why (exit 1)
# The commands that the tree runs are exec'd: `run` keeps its process id.
set -eu

fail() {
    echo "debian-tree.sh: $*" >&2
    exit 1
}

# The namespaces a command gets: a mount namespace as root; another user also a user namespace
# in which they are root (the tree's files, unpacked by them, are root's in there). The mounts
# made in it stay in it: the machine's mounts are made private in it. Inside a chroot, whose /
# is no mount point, they cannot be; there they are kept as they are, which holds the tree's
# mounts in too where no mount of the machine is shared (its first process's mounts tell), and
# always in a user namespace (which gets shared mounts as slaves).
namespaces() {
    user=""
    [ "$(id -u)" -eq 0 ] || user="--user --map-root-user"
    # shellcheck disable=SC2086
    if unshare --mount $user --propagation private true 2>/dev/null; then
        echo "--mount $user --propagation private"
    elif [ -n "$user" ] || ! grep -q ' shared:' /proc/1/mountinfo 2>/dev/null; then
        echo "--mount $user --propagation unchanged"
    else
        echo "--mount $user --propagation private"
    fi
}

check() {
    # Another architecture's programs start through qemu-user, when the kernel has its binfmt
    # handler (arch-test runs a small program of that architecture), with the F flag (the
    # emulator opened at registration, so that it works inside a chroot), which binfmt_misc shows
    # where it is mounted (the handler works without the mount).
    if [ -n "${1:-}" ] && [ "$1" != "$(dpkg --print-architecture)" ]; then
        command -v arch-test >/dev/null || { echo "there is no arch-test here (apt-get install arch-test)" >&2; return 1; }
        arch-test "$1" >/dev/null 2>&1 || {
            echo "the kernel runs no $1 programs here: no binfmt handler for them (the emulator's package, qemu-user-static or qemu-user-binfmt, registered through binfmt_misc, as systemd does at boot; in a container, scripts/test.sh does it for its own run)" >&2
            return 1
        }
        handler=/proc/sys/fs/binfmt_misc/qemu-$(echo "$1" | sed 's/^arm64$/aarch64/')
        if [ -f "$handler" ] && ! grep -q '^flags:.*F' "$handler"; then
            echo "the binfmt handler for $1 programs lacks the F flag, without which it fails in a chroot" >&2
            return 1
        fi
    fi
    command -v unshare >/dev/null || { echo "there is no unshare (util-linux)" >&2; return 1; }
    # shellcheck disable=SC2046
    unshare $(namespaces) true 2>/dev/null || {
        if [ "$(id -u)" -eq 0 ]; then
            echo "unshare cannot make a mount namespace here whose mounts stay in it (in a chroot on a machine with shared mounts, they would show outside it too)" >&2
        else
            echo "this user cannot make user namespaces here (run it as root)" >&2
        fi
        return 1
    }
}

[ $# -ge 1 ] || fail "usage: debian-tree.sh unpack|run|once|pack|remove|check ..."
action=$1
shift
case $action in
check)
    check "${1:-}"
    ;;
unpack)
    [ $# -eq 2 ] || fail "usage: debian-tree.sh unpack TARBALL DIR"
    [ -f "$1" ] || fail "no tarball $1"
    check || fail "cannot unpack a tree here"
    mkdir -p "$2"
    # The tree's device nodes are not made: the machine's /dev is bound over them. Another
    # user's user namespace has no other users: the files are all theirs.
    owners=--same-owner
    [ "$(id -u)" -eq 0 ] || owners=--no-same-owner
    # shellcheck disable=SC2046
    unshare $(namespaces) tar -C "$2" --exclude='./dev/*' --numeric-owner $owners -xf "$1" ||
        fail "cannot unpack $1 into $2"
    # Its name service as the machine's, for apt's downloads.
    cp /etc/resolv.conf "$2/etc/resolv.conf" 2>/dev/null || :
    ;;
run)
    [ $# -ge 1 ] || fail "usage: debian-tree.sh run DIR [--bind PATH]... -- COMMAND [ARGS ...]"
    tree=$(cd "$1" && pwd)
    shift
    # The paths to bind, one a line (a path may hold blanks).
    binds="/proc
/dev
/sys
/tmp"
    # The temporary folder where the tests keep their homes, runtime folders and sockets.
    case ${TMPDIR:-/tmp} in /tmp | /tmp/*) ;; *) binds="$binds
$TMPDIR" ;; esac
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        { [ "$1" = "--bind" ] && [ $# -ge 2 ]; } || fail "not --bind PATH: $1"
        binds="$binds
$(cd "$2" && pwd)"
        shift 2
    done
    [ $# -ge 2 ] || fail "no -- and command"
    shift
    [ -d "$tree/usr" ] || fail "$tree holds no Debian tree"
    # The mounts, then the command; exec all the way, so that it keeps this process id.
    # shellcheck disable=SC2016,SC2046
    exec unshare $(namespaces) sh -c '
        tree=$1 binds=$2
        shift 2
        set -f
        IFS="
"
        for path in $binds; do
            mkdir -p "$tree$path"
            mount --rbind "$path" "$tree$path" || exit 1
        done
        exec chroot "$tree" "$@"' sh "$tree" "$binds" "$@"
    ;;
once)
    [ $# -ge 1 ] || fail "usage: debian-tree.sh once TARBALL [--bind PATH]... -- COMMAND [ARGS ...]"
    tarball=$1
    shift
    # On disk: /tmp may be held in memory (tmpfs), and a tree takes up to about a gigabyte.
    root=$(mktemp -d /var/tmp/zinobra-tree.XXXXXX)
    trap '"$0" remove "$root"' EXIT
    trap 'exit 1' INT TERM HUP
    "$0" unpack "$tarball" "$root"
    status=0
    "$0" run "$root" "$@" || status=$?
    exit $status
    ;;
pack)
    [ $# -eq 2 ] || fail "usage: debian-tree.sh pack DIR TARBALL"
    [ -d "$1/usr" ] || fail "$1 holds no Debian tree"
    # Made under a name of its own and renamed when whole; as the namespace's root sees the tree.
    partial=$(mktemp "$2.XXXXXX")
    # shellcheck disable=SC2046
    unshare $(namespaces) tar -C "$1" --numeric-owner -cf "$partial" . || {
        rm -f "$partial"
        fail "cannot pack $1 into $2"
    }
    chmod 644 "$partial"
    mv -f "$partial" "$2"
    ;;
remove)
    [ $# -eq 1 ] || fail "usage: debian-tree.sh remove DIR"
    # Nothing is mounted in it outside the commands' namespaces; never beyond its file system.
    [ -d "$1" ] || exit 0
    [ "$(id -u)" -eq 0 ] || chmod -R u+w "$1"
    rm -rf --one-file-system "$1"
    ;;
*)
    fail "unknown action $action (unpack, run, once, pack, remove, check)"
    ;;
esac
