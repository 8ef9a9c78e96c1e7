#!/bin/sh
# Builds the Debian package from the build tree and checks its contents and dependencies.
# Usage: test-deb.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb="$work/zinobra_0.0.1_amd64.deb"
[ -f "$deb" ] || { ls "$work"; echo "no $deb"; exit 1; }

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zinobra ./usr/share/zinobra/icon.ico ./usr/share/applications/ \
    ./usr/share/metainfo/ ./usr/share/icons/hicolor/scalable/apps/ \
    ./usr/share/icons/hicolor/256x256/apps/; do
    echo "$contents" | grep -q " $file" || { echo "missing in package: $file"; exit 1; }
done
echo "$contents" | grep -q '\.desktop$' || { echo "no desktop entry"; exit 1; }
echo "$contents" | grep -q '\.metainfo\.xml$' || { echo "no metainfo"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libc6 libxcb1 qt6-qpa-plugins qt6-translations-l10n; do
    echo "$depends" | grep -q "$package" || { echo "not a dependency: $package"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = 0.0.1 ]
