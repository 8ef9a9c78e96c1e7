#!/bin/sh
# Runs a command with the program of an arm64 Debian package to test in place of the build's
# own: the package unpacked into a folder of its own, its program started through qemu-user on
# this machine's arm64 libraries, installed beside its own (multiarch). The package is not
# installed into the system, which a test must not change (and apt on amd64 would not take it:
# Qt's translations, which it depends on, count for the machine's own architecture alone); its
# dependencies must be installed.
# Usage: with-arm64.sh PACKAGE.deb -- command [args ...]
# The command gets ZINOBRA_PROGRAM, a command that starts the package's program with the
# arguments it is given. Without qemu-user or the arm64 libraries, it skips (exit 77), saying why.
set -eu
deb=$(realpath "$1")
shift
[ "${1:-}" = "--" ] && shift

skip() {
    echo "with-arm64.sh: $*: skipped" >&2
    exit 77
}
fail() {
    echo "with-arm64.sh: $*" >&2
    exit 1
}
[ -f "$deb" ] || fail "no package $deb (scripts/package.sh --arch arm64 makes it)"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not an arm64 package"
command -v qemu-aarch64 >/dev/null || skip "no qemu-aarch64 (Debian's qemu-user)"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
# Its dependencies installed as arm64 packages (or as packages for all architectures), as dpkg
# judges them for a program of that architecture.
mkdir "$unpacked/debian"
printf 'Source: zinobra\n\nPackage: zinobra\nArchitecture: any\n' >"$unpacked/debian/control"
(cd "$unpacked" && dpkg-checkbuilddeps -a arm64 -d "$(dpkg-deb -f "$deb" Depends)" \
    debian/control) || skip "its dependencies are not installed as arm64 packages (scripts/test.sh installs them)"
rm -r "$unpacked/debian"
dpkg-deb -x "$deb" "$unpacked"
# The loader and libraries of the arm64 program from the system's own root, where multiarch
# puts them (there is no binfmt handler that would start it through qemu on its own).
# It notes that it ran, so that a command which never started it cannot pass.
cat >"$unpacked/zinobra" <<EOF
#!/bin/sh
: >"$unpacked/started"
exec qemu-aarch64 -L / "$unpacked/usr/bin/zinobra" "\$@"
EOF
chmod +x "$unpacked/zinobra"
export ZINOBRA_PROGRAM="$unpacked/zinobra"
status=0
"$@" || status=$?
[ "$status" -ne 0 ] || [ -e "$unpacked/started" ] || fail "the command never started the program"
exit $status
