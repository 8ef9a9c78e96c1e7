#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop sees: valid desktop entry
# and metainfo, the manual page and the docs, and an installed Zinobra that finds its icon, also
# after the whole install has been moved elsewhere. Runs on an X server.
# Usage: test-install.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null

id=$(basename "$work"/prefix/share/applications/*.desktop .desktop)
desktop-file-validate "$work/prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$work/prefix/share/metainfo/$id.metainfo.xml"
for file in "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
    share/zinobra/icon.ico share/man/man1/zinobra.1 share/doc/zinobra/copyright \
    share/doc/zinobra/changelog; do
    [ -s "$work/prefix/$file" ] || { echo "missing: $file"; exit 1; }
done

# The installed program, and the same install moved elsewhere, find their icon.
. "$(dirname "$0")/window-icon.sh"
has_icon "$work/prefix/bin/zinobra"
mv "$work/prefix" "$work/moved"
has_icon "$work/moved/bin/zinobra"

# Without its icon file the window still starts, just without an icon.
rm "$work/moved/share/zinobra/icon.ico"
"$as_user" -- "$work/moved/bin/zinobra" & pid=$!
wait_until "the window without its icon file" --alive "$pid" zinobra_shown
kill -0 "$pid"
kill "$pid"
echo "starts without its icon file"
