#!/bin/sh
# The arm64 package, installed as an ARM user installs it, in an arm64 Debian of this machine's
# release (a tarball from scripts/debian-tarball.sh, unpacked by scripts/debian-tree.sh), whose
# programs run under qemu-user's binfmt handler. The machine's own dpkg is not touched.
# Usage:
#   with-arm64.sh --install TREE.tar PACKAGE.deb INSTALLED.tar
#       in a throw-away copy of the arm64 Debian, `apt-get install ./zinobra_VERSION_arm64.deb`,
#       which refuses a package whose dependencies are not met; that tree, the package installed,
#       becomes INSTALLED.tar (once for all the tests: apt and dpkg under emulation are slow)
#   with-arm64.sh INSTALLED.tar -- command [args ...]
#       runs the command with ZINOBRA_PROGRAM, a command that starts the installed program in a
#       throw-away copy of that tree with the arguments and the environment it is given (it
#       reaches the test's X server, compositor and buses through the machine's /tmp, which the
#       tree sees). A command that ends with 0 without ever starting the program fails.
# Where the machine cannot run arm64 programs or the tree, it skips (exit 77), saying why.
set -eu
usage="usage: with-arm64.sh --install TREE.tar PACKAGE.deb INSTALLED.tar | INSTALLED.tar -- command [args ...]"
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
skip() {
    echo "with-arm64.sh: $*: skipped" >&2
    exit 77
}
fail() {
    echo "with-arm64.sh: $*" >&2
    exit 1
}
why=$("$scripts/debian-tree.sh" check arm64 2>&1) || skip "no arm64 Debian here: $why"

# On disk: /tmp may be held in memory (tmpfs), and the tree takes most of a gigabyte.
work=$(mktemp -d /var/tmp/zinobra-arm64.XXXXXX)
tree=$work/tree
trap '"$scripts/debian-tree.sh" remove "$work"' EXIT
trap 'exit 1' INT TERM HUP
run_in_tree() {
    "$scripts/debian-tree.sh" run "$tree" -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LC_ALL=C.UTF-8 HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
}
# installed: whether the tree's dpkg has zinobra installed.
installed() {
    # shellcheck disable=SC2016 # dpkg-query's own field
    run_in_tree dpkg-query -W -f '${Status}' zinobra 2>/dev/null | grep -qx 'install ok installed'
}

if [ "${1:-}" = "--install" ]; then
    [ $# -eq 4 ] || { echo "$usage" >&2; exit 2; }
    tarball=$2
    deb=$(realpath "$3")
    [ -f "$deb" ] || fail "no package $deb (scripts/package.sh --arch arm64 makes it)"
    [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not an arm64 package"
    [ -f "$tarball" ] || fail "no arm64 tree $tarball (scripts/debian-tarball.sh makes it)"
    "$scripts/debian-tree.sh" unpack "$tarball" "$tree"
    # apt's download sandbox user is none in a user namespace of one user; what the package needs
    # is in the tree already, so nothing is downloaded where all is right.
    cp "$deb" "$tree/root/"
    run_in_tree apt-get install -y -q -o APT::Sandbox::User=root "./root/${deb##*/}" \
        >"$work/install.log" 2>&1 </dev/null ||
        { cat "$work/install.log" >&2; fail "apt-get did not install ${deb##*/} in the arm64 tree"; }
    installed ||
        { cat "$work/install.log" >&2; fail "apt-get left zinobra not installed in the arm64 tree"; }
    rm "$tree/root/${deb##*/}"
    "$scripts/debian-tree.sh" pack "$tree" "$4"
    echo "zinobra $(dpkg-deb -f "$deb" Version) installed with apt in the arm64 tree"
    exit 0
fi

{ [ $# -ge 3 ] && [ "$2" = "--" ]; } || { echo "$usage" >&2; exit 2; }
[ -f "$1" ] || fail "no arm64 tree with the package installed, $1 (with-arm64.sh --install makes it)"
"$scripts/debian-tree.sh" unpack "$1" "$tree"
installed || fail "zinobra is not installed in the arm64 tree $1"
shift 2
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
