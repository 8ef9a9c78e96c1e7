#!/bin/sh
# A plain CMake cross build for arm64 (cmake/aarch64-linux-gnu.cmake, no Debian tools around it)
# compiles with every hardening flag that dpkg-buildflags gives for arm64 at hardening=+all, as
# the machine's own build does for its architecture: the flags of arm64, not of the machine.
# Usage: test-cross-hardening.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cmake -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/aarch64-linux-gnu.cmake" >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; rm -f "$work.log"; fail "the cross build does not configure"; }
rm -f "$work.log"
command=$(grep -F '"command":' "$work/compile_commands.json" | grep -F '/src/main.cpp"' |
    head -n 1)
[ -n "$command" ] || fail "no compile command for src/main.cpp"
checked=0
for kind in CPPFLAGS CXXFLAGS; do
    for flag in $(DEB_HOST_ARCH=arm64 DEB_BUILD_MAINT_OPTIONS=hardening=+all \
        dpkg-buildflags --get $kind); do
        case $flag in
        -O* | -g* | -ffile-prefix-map=*) continue ;; # the build type's, and the build's own map
        esac
        case $command in
        *" $flag "*) echo "compiled with $flag"; checked=$((checked + 1)) ;;
        *) fail "main.cpp is cross-compiled without $flag" ;;
        esac
    done
done
[ "$checked" -ge 2 ] || fail "dpkg-buildflags gave no hardening flags for arm64"
# The linker's, in the link command of the program.
link=$(cat "$work/build.ninja")
for flag in $(DEB_HOST_ARCH=arm64 DEB_BUILD_MAINT_OPTIONS=hardening=+all \
    dpkg-buildflags --get LDFLAGS); do
    case $link in
    *"$flag"*) echo "linked with $flag" ;;
    *) fail "the program is linked without $flag" ;;
    esac
done
echo PASS
