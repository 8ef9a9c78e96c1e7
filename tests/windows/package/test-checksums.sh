#!/bin/sh
# SHA256SUMS beside the Windows downloads: one line for each of them, in the form that
# "sha256sum -c" reads, and each sum right.
# Usage: test-checksums.sh DOWNLOAD...
set -eu
folder=$(dirname "$1")
cd "$folder"
[ -f SHA256SUMS ] || { echo "FAIL: no SHA256SUMS in $folder" >&2; exit 1; }
cat SHA256SUMS
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | sort)
expected=$(for download in "$@"; do basename "$download"; done | sort)
[ "$listed" = "$expected" ] || { echo "FAIL: SHA256SUMS lists other files" >&2; exit 1; }
sha256sum --check --strict SHA256SUMS
echo "PASS"
