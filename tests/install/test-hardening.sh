#!/bin/sh
# The program is built as Debian builds its own packages, in the Debian package (by dh) and in a
# plain build (by the project's own copy of the flags): the compile commands carry every
# hardening flag that this release's dpkg-buildflags gives at hardening=+all, and in the package
# hardening-check finds a position-independent executable with stack protector, read-only
# relocations bound at start-up and no unfortified libc call, which searches no library folder
# of its own (no RPATH, no RUNPATH). Without dpkg-buildflags the project still
# configures, with the compiler's own defaults.
# Usage: test-hardening.sh BUILD_DIR
set -eu
. "$(dirname "$0")/debian-package.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# compiled_with TREE SKIPPED...: the compile command of the program's main.cpp in the build tree
# TREE carries every flag that dpkg-buildflags gives at hardening=+all but those that match one
# of the case patterns SKIPPED.
compiled_with() {
    tree=$1
    shift
    command=$(grep -F '"command":' "$tree/compile_commands.json" | grep -F '/src/main.cpp"' |
        head -n 1)
    [ -n "$command" ] || fail "no compile command for src/main.cpp in $tree/compile_commands.json"
    flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
    flags="$flags $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
    checked=0
    for flag in $flags; do
        skipped=""
        for pattern in "$@"; do
            # shellcheck disable=SC2254 # the pattern is the caller's
            case $flag in $pattern) skipped=yes ;; esac
        done
        [ -z "$skipped" ] || continue
        case $command in
        *" $flag "*) checked=$((checked + 1)) ;;
        *) fail "main.cpp in $tree is compiled without $flag" ;;
        esac
    done
    [ "$checked" -ge 2 ] || fail "dpkg-buildflags gave no hardening flags: $flags"
    echo "compiled with all $checked flags of dpkg-buildflags but $*: $tree"
}

# The build tree's, made by the project's own copy of the flags: the build type's and the build's
# own path map stay its own. The package's, by dh from dpkg-buildflags, whose path map names the
# folder that it ran in.
compiled_with "$build" '-O*' '-g*' '-ffile-prefix-map=*'
package_tree=$(dirname "$(find "$(package_folder "$build")" -path '*/obj-*/compile_commands.json' |
    head -n 1)")
compiled_with "$package_tree" '-ffile-prefix-map=*' '-fdebug-prefix-map=*'

# The packaged program.
dpkg-deb -x "$(built_deb "$build")" "$work/root"
program="$work/root/usr/bin/zinobra"
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)' >&2; then
    fail "the packaged program has a library search path of its own"
fi
echo "no RPATH, no RUNPATH"
"$(dirname "$0")/../support/check-hardening.sh" "$program"

# Where dpkg-buildflags is missing (an empty DPKG_BUILDFLAGS, as find_program leaves none): the
# compiler's defaults.
cmake -S "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")" \
    -B "$work/plain" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DDPKG_BUILDFLAGS= >"$work/plain.log" 2>&1 ||
    { cat "$work/plain.log" >&2; fail "no build without dpkg-buildflags"; }
if grep -F '/src/main.cpp"' "$work/plain/compile_commands.json" | grep -q -e '-fstack-protector'
then
    fail "hardening flags without dpkg-buildflags"
fi
echo "without dpkg-buildflags: configured, with the compiler's defaults"
echo "PASS"
