#!/bin/sh
# The program in the Debian package is built as Debian builds its own packages: the compile
# commands carry every hardening flag that this release's dpkg-buildflags gives at
# hardening=+all, and hardening-check finds a position-independent executable with stack
# protector, read-only relocations bound at start-up and no unfortified libc call. It searches no
# library folder of its own (no RPATH, no RUNPATH). Without dpkg-buildflags the project still
# configures, with the compiler's own defaults.
# Usage: test-hardening.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The flags, in the compile command of the program's main.cpp.
command=$(grep -F '"command":' "$build/compile_commands.json" | grep -F '/src/main.cpp"' |
    head -n 1)
[ -n "$command" ] || fail "no compile command for src/main.cpp in $build/compile_commands.json"
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
flags="$flags $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
checked=0
for flag in $flags; do
    case $flag in
    -O* | -g* | -ffile-prefix-map=*) continue ;; # the build type's, and the build's own map
    esac
    case $command in
    *" $flag "*) echo "compiled with $flag"; checked=$((checked + 1)) ;;
    *) fail "main.cpp is compiled without $flag" ;;
    esac
done
[ "$checked" -ge 2 ] || fail "dpkg-buildflags gave no hardening flags: $flags"

# The packaged program.
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
dpkg-deb -x "$work"/*.deb "$work/root"
program="$work/root/usr/bin/zinobra"
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)' >&2; then
    fail "the packaged program has a library search path of its own"
fi
echo "no RPATH, no RUNPATH"
hardening-check "$program" >"$work/check.txt" || true
cat "$work/check.txt"
for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" \
    "Immediate binding"; do
    grep -q "^ $feature: yes" "$work/check.txt" || fail "not: $feature"
done
if grep -q '^ Fortify Source functions: no' "$work/check.txt"; then
    fail "libc calls that are not fortified"
fi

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
