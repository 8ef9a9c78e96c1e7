#!/bin/sh
# Builds the program once more from the same commit (with the working tree's changes on top), in
# another, deeper folder, minutes after the build tree's packages were made, and checks that
# every package comes out bit for bit the same as the build tree's. Only the program and its
# packages are built. The second packages are staged on another kind of file system where there
# is one (the memory file system /dev/shm), whose folders list their files in another order.
# Usage: test-reproducible.sh BUILD_DIR GENERATOR...
set -eu
build=$(cd "$1" && pwd)
shift
generators=$*
work=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-reproducible.XXXXXX")
second="$work/second"
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 1000000 ]; then
    second=$(mktemp -d /dev/shm/zinobra-reproducible.XXXXXX)
fi
trap 'rm -rf "$work" "$second"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# cache VARIABLE: its value in the build tree's cache.
cache() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}

# package BUILD OUTPUT: the packages of every generator, made from BUILD in OUTPUT.
package() {
    mkdir -p "$2"
    for generator in $generators; do
        (cd "$1" && cpack -G "$generator" -B "$2") >"$work/cpack.log" 2>&1 ||
            { cat "$work/cpack.log" >&2; fail "cpack -G $generator in $1"; }
    done
}

package "$build" "$work/first"

# The same commit elsewhere, what the working tree changes on top of it, and a build folder
# outside the sources (the build tree's lies inside them).
source=$(cache CMAKE_HOME_DIRECTORY)
copy="$work/another/place/zinobra"
git clone -q --shared "$source" "$copy"
git -C "$source" diff --binary HEAD >"$work/changes.diff"
[ ! -s "$work/changes.diff" ] || git -C "$copy" apply "$work/changes.diff"
git -C "$source" ls-files -z --others --exclude-standard |
    (cd "$source" && xargs -0r cp --parents -t "$copy")
set --
for variable in CMAKE_BUILD_TYPE CMAKE_TOOLCHAIN_FILE ZINOBRA_HOMEPAGE_HOST ZINOBRA_APP_ID \
    ZINOBRA_HARDENING CMAKE_COMPILE_WARNING_AS_ERROR; do
    value=$(cache "$variable")
    [ -z "$value" ] || set -- "$@" "-D$variable=$value"
done
if ! { cmake -S "$copy" -B "$work/out" -G "$(cache CMAKE_GENERATOR)" -DBUILD_TESTING=OFF "$@" &&
    cmake --build "$work/out"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    fail "the build in $work/out"
fi
package "$work/out" "$second"

# The same packages, byte for byte; for a difference, what differs.
first_names=$(cd "$work/first" && find . -maxdepth 1 -type f | sort)
second_names=$(cd "$second" && find . -maxdepth 1 -type f | sort)
[ -n "$first_names" ] || fail "cpack made no package"
# shellcheck disable=SC2046,SC2086,SC2116 # the names on one line
[ "$first_names" = "$second_names" ] ||
    fail "different packages: $(echo $first_names) and $(echo $second_names)"
status=0
for name in $first_names; do
    name=${name#./}
    if cmp -s "$work/first/$name" "$second/$name"; then
        echo "the same: $name ($(wc -c <"$work/first/$name") bytes)"
        continue
    fi
    status=1
    echo "DIFFERENT: $name" >&2
    case $name in
    *.zip)
        unzip -Z -v "$work/first/$name" >"$work/a.txt"
        unzip -Z -v "$second/$name" >"$work/b.txt"
        diff "$work/a.txt" "$work/b.txt" | head -n 40 >&2 || true
        ;;
    *)
        echo "$(cmp -l "$work/first/$name" "$second/$name" | wc -l) bytes differ" >&2
        ;;
    esac
done
[ "$status" -eq 0 ] || fail "the packages differ"
echo "PASS"
