#!/bin/sh
# Makes (or finds in the cache) the disk image of one desktop for the virtual-machine tests: a
# Debian system of the release that has that desktop, installed with apt from the archive this
# machine's apt uses, the desktop's packages with their Recommends as a user's install has them,
# a user "user" logged into the desktop's own session at boot, and the set-up files of
# tests/vm/guest/ (the scene and the boot-time install of Zinobra's package from a second disk).
# The image is cached under ${XDG_CACHE_HOME:-$HOME/.cache}/zinobra/vm/DESKTOP-HASH/, HASH being
# that of everything that goes into it, and made anew when that changes. Prints the folder (it
# holds disk.img, vmlinuz and initrd.img). Needs root (mmdebstrap, chroot).
# Usage: make-image.sh DESKTOP
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktops.sh"
desktop=${1:?usage: make-image.sh DESKTOP}
desktop_settings "$desktop" || exit 2

cache=${ZINOBRA_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zinobra/vm}
inputs=$(
    {
        echo "$desktop $desktop_release $desktop_packages"
        cat "$0" "$here/customize.sh" "$here/scene.py"
        find "$here/guest/common" "$here/guest/$desktop" -type f | LC_ALL=C sort | xargs cat
    } | sha256sum | cut -c1-16
)
image=$cache/$desktop-$inputs
if [ -f "$image/done" ]; then
    echo "$image"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "making the $desktop image takes root (mmdebstrap, chroot)" >&2; exit 77; }
mkdir -p "$cache"
# One maker at a time for each image; the one that waited finds it made.
exec 9>"$cache/$desktop.lock"
flock 9
if [ -f "$image/done" ]; then
    echo "$image"
    exit 0
fi

work=$(mktemp -d "$cache/$desktop-making.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
root=$work/root
# The archive this machine's apt uses (deb822 sources or the one-line list).
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || :)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || :)
[ -n "$mirror" ] || { echo "no Debian archive in this machine's apt sources" >&2; exit 1; }
started=$(date +%s)
echo "making the $desktop image ($desktop_release) in $work ..." >&2
# shellcheck disable=SC2086
mmdebstrap --variant=apt --components=main \
    --aptopt='APT::Install-Recommends "true"' \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --include="$(echo $desktop_packages | tr ' ' ',')" \
    --customize-hook="$here/customize.sh $desktop \"\$1\"" \
    "$desktop_release" "$root" "$mirror" >"$work/mmdebstrap.log" 2>&1 ||
    { tail -n 30 "$work/mmdebstrap.log" >&2; echo "mmdebstrap failed" >&2; exit 1; }
mkdir "$work/image"
cp "$root"/boot/vmlinuz-* "$work/image/vmlinuz"
cp "$root"/boot/initrd.img-* "$work/image/initrd.img"
size=$(du -smx "$root" | cut -f1)
mkfs.ext4 -q -L root -d "$root" "$work/image/disk.img" "$((size + 3072))M" >&2
echo "$(($(date +%s) - started)) s, $(du -sh --apparent-size "$work/image/disk.img" | cut -f1) ($(du -sh "$work/image/disk.img" | cut -f1) used)" >"$work/image/made"
touch "$work/image/done"
# Older images of this desktop go.
for old in "$cache/$desktop"-*; do
    case $old in *-making.*) continue ;; esac
    [ -d "$old" ] && rm -rf --one-file-system "$old"
done
mv "$work/image" "$image"
echo "made the $desktop image in $(cat "$image/made")" >&2
echo "$image"
