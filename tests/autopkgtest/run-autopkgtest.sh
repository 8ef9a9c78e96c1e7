#!/bin/sh
# Runs the Debian package's own tests (debian/tests) as Debian's CI runs them, with autopkgtest
# and its null backend, on the package that debian_package_build made. That backend installs the
# package and what its tests depend on into this system: it takes root, or sudo without a
# password, or the test skips, saying so. A zinobra that was not installed before is removed
# again afterwards (what the tests depend on stays installed); one that was is replaced by the
# package just built. Usage: run-autopkgtest.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/../install/debian-package.sh"
. "$(dirname "$0")/../support/wait.sh"
as_root=""
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "SKIP: autopkgtest's null backend installs the package into this system, which" \
            "takes root or sudo without a password"
        exit 77
    fi
    as_root="sudo -n"
fi
source=$(cd "$1" && pwd)
deb=$(built_deb "$(cd "$2" && pwd)")
work=$(mktemp -d)
before=$(dpkg-query -W -f '${Status}' zinobra 2>/dev/null || true)
cleanup() {
    case $before in
    *" installed") ;;
    *)
        # Waiting for dpkg's lock, which another program may hold.
        DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=600 remove -y -q \
            zinobra >"$work/remove.log" 2>&1 ||
            { cat "$work/remove.log"; echo "zinobra could not be removed again"; }
        ;;
    esac
    rm -rf "$work"
}
trap cleanup EXIT

# The tests from a copy of the sources, without the build folders that autopkgtest would copy too.
copy_checkout "$source" "$work/zinobra"
# Another program's apt or dpkg (a desktop's updater) may hold dpkg's lock as autopkgtest
# installs: then it fails, naming the lock, and is run again, a second later, until the wait
# budget is spent.
deadline=$(($(date +%s) + $(wait_budget)))
while :; do
    status=0
    # In the C locale, as Debian's CI runs it, and so that dpkg's messages read as above.
    $as_root env LC_ALL=C.UTF-8 autopkgtest "$deb" "$work/zinobra/" -- null \
        >"$work/autopkgtest.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || [ "$(date +%s)" -ge "$deadline" ] ||
        ! grep -q 'lock was locked by another process\|Could not get lock' "$work/autopkgtest.log"
    then
        break
    fi
    echo "another program holds dpkg's lock: autopkgtest once more"
    sleep 1
done
sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log"
if [ "$status" -ne 0 ]; then
    cat "$work/autopkgtest.log"
    echo "FAIL: autopkgtest exited with $status"
    exit 1
fi
echo "PASS"
