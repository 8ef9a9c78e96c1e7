#!/bin/sh
# Builds the Debian package from the build tree and checks its contents, its dependencies, its
# changelog, that lintian finds no error and no warning in it, that apt could install it, and
# that the program it holds starts with its icon. Runs on an X server.
# Usage: test-deb.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/zinobra_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work"; echo "no $deb"; exit 1; }

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zinobra ./usr/share/zinobra/icon.ico ./usr/share/applications/ \
    ./usr/share/metainfo/ ./usr/share/icons/hicolor/scalable/apps/ \
    ./usr/share/icons/hicolor/256x256/apps/ ./usr/share/man/man1/zinobra.1.gz \
    ./usr/share/doc/zinobra/copyright ./usr/share/doc/zinobra/changelog.gz; do
    echo "$contents" | grep -q " $file" || { echo "missing in package: $file"; exit 1; }
done
echo "$contents" | grep -q '\.desktop$' || { echo "no desktop entry"; exit 1; }
echo "$contents" | grep -q '\.metainfo\.xml$' || { echo "no metainfo"; exit 1; }

# Every package of this release that holds what the program loads is a dependency: each
# library it links, and those it loads at run time, Qt's X11 and Wayland platform plugins,
# Wayland's desktop shell and Qt's German texts.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
program="$build/bin/zinobra"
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
    [ -n "$owner" ] || { echo "no package holds $file"; exit 1; }
    echo ", $depends," | grep -q ", ${owner}[ ,]" ||
        { echo "not a dependency: $owner (for $file)"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ]

# The changelog's latest entry is the package's version.
dpkg-deb -x "$deb" "$work/root"
latest=$(gzip -dc "$work/root/usr/share/doc/zinobra/changelog.gz" | head -n 1)
[ "$latest" = "zinobra ($version) unstable; urgency=medium" ] ||
    { echo "changelog's latest entry: $latest"; exit 1; }

# Info tags are shown but pass; lintian exits with 2 on any error or warning.
lintian --fail-on error,warning --display-info "$deb" 2>&1
echo "lintian: no errors, no warnings"

# apt would install it with everything it depends on (a simulation: the system stays as it is).
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; echo "apt cannot install the package"; exit 1; }
grep -q '^Inst zinobra ' "$work/apt.log" || { cat "$work/apt.log"; exit 1; }
echo "apt: installable"

# The packaged, stripped program, unpacked, finds its icon as it would under /usr.
. "$(dirname "$0")/window-icon.sh"
has_icon "$work/root/usr/bin/zinobra"
