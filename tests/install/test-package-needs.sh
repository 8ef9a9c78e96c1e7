#!/bin/sh
# The Debian package is made whole, or not at all: where a build dependency that debian/control
# names is missing, scripts/package.sh stops, naming it, and leaves no package behind, not even
# one that an earlier run made. (dpkg-buildpackage's own check of the build dependencies
# stands in for the missing package: a stand-in dpkg-checkbuilddeps reports it missing.)
# Usage: test-package-needs.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/debian-package.sh"
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

checkout="$work/zinobra"
copy_checkout "$source" "$checkout"
mkdir -p "$work/bin" "$checkout/build-deb"
cat >"$work/bin/dpkg-checkbuilddeps" <<'STANDIN'
#!/bin/sh
echo "dpkg-checkbuilddeps: error: Unmet build dependencies: qt6-base-dev" >&2
exit 1
STANDIN
chmod +x "$work/bin/dpkg-checkbuilddeps"
earlier="$checkout/build-deb/zinobra_0.0.1_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
echo "an earlier package" >"$earlier"

if (cd "$checkout" && PATH="$work/bin:$PATH" ./scripts/package.sh) >"$work/package.log" 2>&1; then
    cat "$work/package.log"
    fail "scripts/package.sh succeeded without a build dependency"
fi
grep -q 'Unmet build dependencies: qt6-base-dev' "$work/package.log" ||
    { cat "$work/package.log"; fail "the failure does not name qt6-base-dev"; }
case $(tail -n 1 "$work/package.log") in *.deb) fail "a .deb's path printed last" ;; esac
left=$(find "$checkout/build-deb" -name '*.deb' 2>/dev/null)
[ -z "$left" ] || fail "a package was left behind: $left"
echo "ok: stopped, naming the missing build dependency, and left no package behind"
