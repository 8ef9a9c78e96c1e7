#!/bin/sh
# Runs a command with the program of an arm64 Debian package to test in place of the build's
# own, installed as an ARM user installs it: in a throw-away copy of an arm64 Debian of this
# machine's release (a tarball from scripts/debian-tarball.sh, unpacked by scripts/debian-tree.sh),
# `apt-get install ./zinobra_VERSION_arm64.deb`, which refuses a package whose dependencies are
# not met; its program then runs in that tree under qemu-user's binfmt handler, and reaches the
# test's X server, compositor and buses through the machine's /tmp, which the tree sees. The
# machine's own dpkg is not touched.
# Usage: with-arm64.sh TREE.tar PACKAGE.deb -- command [args ...]
# The command gets ZINOBRA_PROGRAM, a command that starts the package's program in the tree with
# the arguments and the environment it is given.
# Where the machine cannot run arm64 programs or the tree, it skips (exit 77), saying why; a
# command that ends with 0 without ever starting the program fails.
set -eu
[ $# -ge 3 ] || { echo "usage: with-arm64.sh TREE.tar PACKAGE.deb -- command [args ...]" >&2; exit 2; }
tarball=$1
deb=$(realpath "$2")
shift 2
[ "${1:-}" = "--" ] && shift
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

skip() {
    echo "with-arm64.sh: $*: skipped" >&2
    exit 77
}
fail() {
    echo "with-arm64.sh: $*" >&2
    exit 1
}
[ -f "$deb" ] || fail "no package $deb (scripts/package.sh --arch arm64 makes it)"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not an arm64 package"
[ -f "$tarball" ] || fail "no arm64 tree $tarball (scripts/debian-tarball.sh makes it)"
why=$("$scripts/debian-tree.sh" check arm64 2>&1) || skip "no arm64 Debian here: $why"

# On disk: /tmp may be held in memory (tmpfs), and the tree takes most of a gigabyte.
work=$(mktemp -d /var/tmp/zinobra-arm64.XXXXXX)
tree=$work/tree
trap '"$scripts/debian-tree.sh" remove "$work"' EXIT
trap 'exit 1' INT TERM HUP
"$scripts/debian-tree.sh" unpack "$tarball" "$tree"
run_in_tree() {
    "$scripts/debian-tree.sh" run "$tree" -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LC_ALL=C.UTF-8 HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
}
# As an ARM user installs it. apt's download sandbox user is none in a user namespace of one user;
# what the package needs is in the tree already, so nothing is downloaded where all is right.
cp "$deb" "$tree/root/"
run_in_tree apt-get install -y -q -o APT::Sandbox::User=root "./root/${deb##*/}" \
    >"$work/install.log" 2>&1 </dev/null ||
    { cat "$work/install.log" >&2; fail "apt-get did not install ${deb##*/} in the arm64 tree"; }
# shellcheck disable=SC2016 # dpkg-query's own field
run_in_tree dpkg-query -W -f '${Status}' zinobra | grep -qx 'install ok installed' ||
    { cat "$work/install.log" >&2; fail "apt-get left zinobra not installed in the arm64 tree"; }

# It notes that it ran, so that a command which never started it cannot pass. The environment
# goes through as it is given (as-user.sh makes it the session's).
cat >"$work/zinobra" <<EOF
#!/bin/sh
: >"$work/started"
exec "$scripts/debian-tree.sh" run "$tree" -- /usr/bin/zinobra "\$@"
EOF
chmod +x "$work/zinobra"
export ZINOBRA_PROGRAM="$work/zinobra"
status=0
"$@" || status=$?
[ "$status" -ne 0 ] || [ -e "$work/started" ] || fail "the command never started the program"
exit $status
