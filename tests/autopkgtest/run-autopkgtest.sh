#!/bin/sh
# Runs the Debian package's own tests (debian/tests) as Debian's CI runs them, with autopkgtest,
# on the package that debian_package_build made, in a throw-away testbed: autopkgtest's unshare
# backend unpacks a minimal Debian of this machine's release (scripts/debian-tarball.sh, which
# has the tests' dependencies and the package's in it already, so that nothing is fetched each
# time), installs the package there and runs the tests there, as that testbed's root and its
# user. This machine's dpkg, its packages and an installed zinobra stay as they were, and two
# runs side by side each have their own. Where no user namespace can be made (a chroot), root
# runs autopkgtest inside an unpacked copy of that tree instead. Where this machine gives no user
# namespaces with subordinate ids (/etc/subuid) to a user that is not root, the test skips,
# saying so.
# Usage: run-autopkgtest.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/../install/debian-package.sh"
source=$(cd "$1" && pwd)
deb=$(built_deb "$(cd "$2" && pwd)")
work=$(mktemp -d)
# autopkgtest removes its testbed; one left by a run stopped half way holds files of the
# testbed's users, which a user that is not root removes in a user namespace as the testbed's root.
trap 'rm -rf "$work" 2>/dev/null || unshare --map-auto --map-root-user rm -rf "$work"' EXIT

# The testbed is made of user and mount namespaces, which the kernel gives no process in a chroot
# (a developer's chroot of another release) nor in a container that forbids them. There root
# unpacks the tree itself and runs autopkgtest inside it with its null backend instead, the tree's
# mounts in a mount namespace of its own, which ends with it: only where the mounts here are
# private already, so that none of them can reach another namespace.
testbed=unshare
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    if [ "$(id -u)" -ne 0 ] || [ "$(findmnt -n -o PROPAGATION -T "$work")" != private ]; then
        echo "SKIP: no user namespaces here (a chroot, or a container without them), which" \
            "autopkgtest's unshare backend needs for the testbed"
        exit 77
    fi
    testbed=chroot
fi
# The testbed holds, made once, what the package and its tests depend on, as apt would install
# them with the package on a minimal Debian of this release, and what autopkgtest itself
# installs there (dpkg-dev for the tests' source tree, apt-utils for its repository of the
# package): then each test's fresh testbed fetches nothing.
tests_need=$(sed -n 's/^Depends://p' "$source/debian/tests/control" | tr ',' '\n' |
    sed 's/[[:space:]]//g' | grep -v '^$\|^@\|^zinobra$')
debian_tree "$source"
# shellcheck disable=SC2086 # the tests' dependencies are names, one a word
simulate_install "$work/plan" "$tree_tarball" "$deb" $tests_need dpkg-dev apt-utils \
    >"$work/plan.log" 2>&1 ||
    { cat "$work/plan.log"; echo "FAIL: apt cannot install the tests' needs"; exit 1; }
rm -rf "$work/plan"
needs=$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/plan.log" | grep -vx zinobra | paste -sd, -)
[ "$testbed" = unshare ] || needs="$needs,autopkgtest"
debian_tree "$source" --include "$needs"

# The testbed's users are mapped onto subordinate ids of the user that runs it (unshare
# --map-auto). A machine gives root none of its own as a rule: then it has a range in this run's
# own mount namespace alone, a copy of /etc/subuid and /etc/subgid with it mounted over them,
# which newuidmap reads there. The range lies in 0x70000000 to 0x7fffffff, which no user or
# container manager hands out; this run's process id picks one of its 4096 slots.
own_ids=""
if [ "$testbed" = unshare ] && [ "$(id -u)" -eq 0 ] &&
    ! { grep -q '^root:' /etc/subuid 2>/dev/null && grep -q '^root:' /etc/subgid 2>/dev/null; }
then
    if [ ! -f /etc/subuid ] || [ ! -f /etc/subgid ]; then
        echo "SKIP: no /etc/subuid and /etc/subgid to give root subordinate ids in for the testbed"
        exit 77
    fi
    range="root:$((0x70000000 + ($$ % 4096) * 65536)):65536"
    for ids in subuid subgid; do
        { grep -v '^root:' "/etc/$ids" || true; echo "$range"; } >"$work/$ids"
    done
    own_ids=yes
fi
# in_namespace COMMAND...: runs COMMAND where root has those subordinate ids, in a mount namespace
# of its own, or as it is where that is not needed.
in_namespace() {
    if [ -n "$own_ids" ]; then
        # shellcheck disable=SC2016 # expanded by the inner shell
        unshare --mount sh -c 'mount --bind "$1/subuid" /etc/subuid &&
            mount --bind "$1/subgid" /etc/subgid && shift && exec "$@"' sh "$work" "$@"
    else
        "$@"
    fi
}

# The tests from a copy of the sources, without the build folders that autopkgtest would copy too;
# the package from a copy, which autopkgtest links (a file of another user it could not).
copy_checkout "$source" "$work/zinobra"
cp "$deb" "$work/"
deb="$work/${deb##*/}"
status=0
# In the C locale, as Debian's CI runs it.
if [ "$testbed" = unshare ]; then
    in_namespace env LC_ALL=C.UTF-8 autopkgtest --output-dir "$work/output" "$deb" \
        "$work/zinobra/" -- unshare --tarball "$tree_tarball" --prefix "$work/testbed." \
        >"$work/autopkgtest.log" 2>&1 || status=$?
else
    tree="$work/tree"
    mkdir "$tree"
    tar -x -C "$tree" -f "$tree_tarball" --exclude=./dev
    mkdir -p "$tree/dev" "$tree/root/tests"
    cp -R "$work/zinobra" "$deb" "$tree/root/tests/"
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation unchanged sh -c 'tree=$1 && shift &&
        mount -t proc proc "$tree/proc" && mount --rbind /dev "$tree/dev" &&
        mount --rbind /sys "$tree/sys" && exec chroot "$tree" "$@"' sh "$tree" \
        env LC_ALL=C.UTF-8 autopkgtest --output-dir /root/tests/output \
        "/root/tests/${deb##*/}" /root/tests/zinobra/ -- null \
        >"$work/autopkgtest.log" 2>&1 || status=$?
fi
# Each test's verdict: autopkgtest's summary, or (where it writes none, as in the tree) its lines.
summary=$(sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log")
[ -n "$summary" ] ||
    summary=$(grep -E '^[^ ]+ +(PASS|FAIL|SKIP|FLAKY)' "$work/autopkgtest.log" || true)
echo "$summary"
if [ "$status" -ne 0 ]; then
    cat "$work/autopkgtest.log"
    echo "FAIL: autopkgtest exited with $status"
    exit 1
fi
echo "PASS"
