#!/bin/sh
# Checks the Debian package that scripts/package.sh made (the test debian_package_build): its
# contents, its dependencies, its version and changelog, its debug-symbols package beside it,
# that lintian finds no error and no warning in it nor in the source package, that the program
# it holds starts with its icon, and that apt could install it on a machine of this release
# where it is not installed (skipped where no Debian tree for that can be made here). Runs on an
# X server.
# Usage: test-deb.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/debian-package.sh"
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
deb=$(built_deb "$build")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zinobra ./usr/share/zinobra/icon.ico ./usr/share/applications/ \
    ./usr/share/metainfo/ ./usr/share/icons/hicolor/scalable/apps/ \
    ./usr/share/icons/hicolor/256x256/apps/ ./usr/share/man/man1/zinobra.1.gz \
    ./usr/share/doc/zinobra/copyright ./usr/share/doc/zinobra/changelog.gz; do
    echo "$contents" | grep -q " $file" || fail "missing in package: $file"
done
echo "$contents" | grep -q '\.desktop$' || fail "no desktop entry"
echo "$contents" | grep -q '\.metainfo\.xml$' || fail "no metainfo"

# One version: the project's, the changelog's latest entry's and the package's.
version=$(sed -n 's/^project(Zinobra VERSION \([^ ]*\) .*/\1/p' "$source/CMakeLists.txt")
[ "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)" = "$version" ] ||
    fail "debian/changelog's latest version is not the project's $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -x "$deb" "$work/root"
latest=$(gzip -dc "$work/root/usr/share/doc/zinobra/changelog.gz" | head -n 1)
[ "$latest" = "zinobra ($version) unstable; urgency=medium" ] || fail "changelog's latest entry: $latest"

# The debug symbols beside it, for the program's build ID.
dbgsym="${deb%/*}/zinobra-dbgsym_${deb#*/zinobra_}"
[ -f "$dbgsym" ] || fail "no $dbgsym"
id=$(readelf -n "$work/root/usr/bin/zinobra" | sed -n 's/^ *Build ID: *//p')
case $(dpkg-deb -c "$dbgsym") in
*" ./usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug"*) ;;
*) fail "the debug symbols do not hold build ID $id" ;;
esac
echo "debug symbols: $dbgsym"

# Every package of this release that holds what the program loads is a dependency: each
# library it links, and those it loads at run time, Qt's X11 and Wayland platform plugins,
# Wayland's desktop shell and Qt's German texts. Where Depends offers alternatives, each other
# one must be one that this release cannot meet, or apt could pick it instead.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# meets PACKAGE [RELATION VERSION]: a version of PACKAGE that this release offers, or that is
# installed, meets the relation.
meets() {
    for version_here in $(LC_ALL=C apt-cache policy "$1" 2>/dev/null |
        sed -n 's/^ *\(Installed\|Candidate\): //p'); do
        [ "$version_here" != "(none)" ] || continue
        if [ $# -eq 1 ] || dpkg --compare-versions "$version_here" "$2" "$3"; then
            return 0
        fi
    done
    return 1
}
# depends_on OWNER: a clause of Depends names OWNER, with a relation that its installed version
# meets, and no other alternative there is one that this release could meet.
depends_on() {
    wanted=$1
    installed=$(dpkg-query -W -f '${Version}' "$wanted")
    while read -r clause; do
        found=""
        others=""
        # Each alternative as NAME or NAME:RELATION:VERSION.
        for alternative in $(echo "$clause" | sed 's/ (\([<>=]*\) \([^)]*\))/:\1:\2/g; s/|/ /g'); do
            name=${alternative%%:*}
            set --
            [ "$name" = "$alternative" ] || set -- "$(echo "$alternative" | cut -d: -f2)" \
                "$(echo "$alternative" | cut -d: -f3-)"
            if [ "$name" = "$wanted" ]; then
                [ $# -eq 0 ] || dpkg --compare-versions "$installed" "$1" "$2" || continue
                found=yes
            elif meets "$name" "$@"; then
                others="$others $name"
            fi
        done
        [ -n "$found" ] || continue
        [ -z "$others" ] || echo "the alternatives$others could stand in for $wanted: $clause"
        [ -z "$others" ]
        return
    done <<CLAUSES
$(echo "$depends" | tr ',' '\n')
CLAUSES
    return 1
}
program="$work/root/usr/bin/zinobra"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
files="$plugins/platforms/libqxcb.so $(ls "$plugins"/platforms/libqwayland*.so)
    $plugins/wayland-shell-integration/libxdg-shell.so
    $(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_de.qm"
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    files="$files $(ldd "$program" | awk -v name="$library" '$1 == name { print $3 }')"
done
for file in $files; do
    # A file of a merged /usr is known to dpkg by one of its two paths.
    owner=$( (dpkg-query -S "$file" || dpkg-query -S "$(realpath "$file")") 2>/dev/null |
        cut -d: -f1)
    [ -n "$owner" ] || fail "no package holds $file"
    depends_on "$owner" || fail "not a dependency: $owner (for $file)"
done
echo "every package of what the program loads is a dependency"

# Info tags are shown but pass; lintian exits with 2 on any error or warning. The binary
# packages, and the source package made from the checkout as a developer uploads it.
lintian --fail-on error,warning --display-info "${deb%_*}_$(dpkg-deb -f "$deb" Architecture).changes" 2>&1
copy_checkout "$source" "$work/zinobra-$version"
(cd "$work" && dpkg-source --build "zinobra-$version") >"$work/source.log" 2>&1 ||
    { cat "$work/source.log"; fail "dpkg-source"; }
lintian --fail-on error,warning --display-info "$work/zinobra_$version.dsc" 2>&1
echo "lintian: no errors, no warnings"

# The packaged, stripped program, unpacked, finds its icon as it would under /usr.
. "$(dirname "$0")/window-icon.sh"
has_icon "$work/root/usr/bin/zinobra"
echo "the packaged program shows its icon"

# apt would install it with everything it depends on, on a machine of this release without it
# (a simulation on a minimal Debian tree's dpkg state: whether and which zinobra is installed
# here does not count). Last, as where no such tree can be made here the test ends as skipped.
debian_tree "$source"
simulate_install "$work/tree" "$tree_tarball" "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt cannot install the package"; }
grep -q '^Inst zinobra ' "$work/apt.log" || { cat "$work/apt.log"; exit 1; }
echo "apt: installable"
