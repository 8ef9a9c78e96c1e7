#!/bin/sh
# The arm64 package as Debian's tools see it: it says Architecture: arm64, its program is an
# AArch64 executable hardened as the machine's own package (position-independent, stack
# protector, read-only relocations bound at start-up, no unfortified libc call), with arm64's
# branch protection where this release's dpkg-buildflags gives it; and lintian passes it with no
# error and no warning.
# Usage: test-package.sh PACKAGE.deb
set -eu
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb does not say Architecture: arm64"
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/zinobra
file -b "$program" | grep -q '^ELF 64-bit LSB pie executable, ARM aarch64' ||
    fail "its program is no AArch64 executable: $(file -b "$program")"

"$(dirname "$0")/../support/check-hardening.sh" "$program"
# Branch protection marks the program in its GNU properties (BTI and PAC), which
# hardening-check does not read.
flags=$(DEB_HOST_ARCH=arm64 DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
case " $flags " in
*" -mbranch-protection=standard "*)
    readelf -n "$program" | grep -q 'AArch64 feature: BTI, PAC' ||
        fail "no branch protection (BTI, PAC), which dpkg-buildflags gives: $flags"
    echo "branch protection: BTI, PAC"
    ;;
*) echo "no branch protection from this release's dpkg-buildflags: $flags" ;;
esac

lintian --fail-on error,warning "$deb" || fail "lintian: errors or warnings"
echo PASS
