#!/bin/sh
# The README's package step, ./scripts/package.sh, in a copy of the checkout in BUILD_DIR's
# debian-package/, for the tests of the package that it makes: its last line is the path of the
# .deb, inside the copy, and no file lands beside the copy. Usage: test-deb-build.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/debian-package.sh"
source=$(cd "$1" && pwd)
folder=$(package_folder "$(cd "$2" && pwd)")
rm -rf "$folder"
mkdir -p "$folder/around"
checkout="$folder/around/zinobra"
copy_checkout "$source" "$checkout"
(cd "$checkout" && ./scripts/package.sh) >"$folder/package.log" 2>&1 ||
    { tail -n 40 "$folder/package.log"; echo "FAIL: scripts/package.sh"; exit 1; }
deb=$(tail -n 1 "$folder/package.log")
case $deb in
"$checkout"/build-deb/zinobra_*.deb) [ -f "$deb" ] || { echo "FAIL: no file $deb"; exit 1; } ;;
*) tail -n 5 "$folder/package.log"; echo "FAIL: the last line is not a .deb in the checkout"; exit 1 ;;
esac
beside=$(ls -A "$folder/around")
[ "$beside" = zinobra ] || { echo "FAIL: files beside the checkout: $beside"; exit 1; }
echo "made: $deb"
