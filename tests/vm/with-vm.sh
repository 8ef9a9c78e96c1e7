#!/bin/sh
# Boots DESKTOP's image (make-image.sh) in a virtual machine with Zinobra's package for its
# release (build-package.sh) on a second disk, which the guest installs with apt before its
# session starts; waits for that install, then runs COMMAND with ZINOBRA_VM_QMP (QEMU's machine
# protocol socket: keys, pointer, screendumps), ZINOBRA_VM_SERIAL (the guest's console log) and
# ZINOBRA_VM_DESKTOP set; ends the machine after it, within a bound: SIGTERM, then SIGKILL.
# The guest writes to a copy-on-write layer of its own; the cached image stays as it is.
# KVM where it boots Debian's kernel, QEMU's TCG otherwise (ZINOBRA_VM_ACCEL=kvm|tcg chooses).
# 3 GB and up to 4 processors for the guest. Exits 77 (skipped) where it cannot run, saying why.
# Usage: with-vm.sh DESKTOP -- COMMAND [ARGS ...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/wait.sh"
. "$here/desktops.sh"
desktop=${1:?usage: with-vm.sh DESKTOP -- COMMAND...}
shift
[ "${1:-}" = "--" ] && shift
desktop_settings "$desktop" || exit 2
# ZINOBRA_VM_TRY_LEFT_OUT=1 boots such a desktop all the same, for working on it.
if [ -n "$desktop_left_out" ] && [ -z "${ZINOBRA_VM_TRY_LEFT_OUT:-}" ]; then
    echo "skipped: $desktop_left_out" >&2
    exit 77
fi
for tool in qemu-system-x86_64 qemu-img mmdebstrap mkfs.ext4; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: no virtual machine here" >&2; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "the virtual machines' images and packages are made as root (mmdebstrap, chroot): skipped" >&2; exit 77; }

# An image not made yet takes about 8 GB while it is made (its tree and its disk), 5 GB after:
# where the disk holds less, the machine cannot be made here.
cache=${ZINOBRA_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zinobra/vm}
mkdir -p "$cache"
if ! ls -d "$cache/$desktop"-*/ >/dev/null 2>&1; then
    free_kb=$(df -Pk "$cache" | awk 'NR == 2 { print $4 }')
    if [ "$free_kb" -lt $((10 * 1024 * 1024)) ]; then
        echo "skipped: making the $desktop image takes about 10 GB free in $cache, there are $((free_kb / 1024)) MB" >&2
        exit 77
    fi
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-vm.XXXXXX")
qemu_pid=""
# Ends the machine: SIGTERM, then SIGKILL once the wait budget is spent.
end_machine() {
    if [ -n "$qemu_pid" ] && kill -0 "$qemu_pid" 2>/dev/null; then
        kill -TERM "$qemu_pid" 2>/dev/null || true
        if ! wait_until "the virtual machine to end" machine_ended; then
            kill -KILL "$qemu_pid" 2>/dev/null || true
        fi
        wait "$qemu_pid" 2>/dev/null || true
    fi
    qemu_pid=""
}
machine_ended() { ! kill -0 "$qemu_pid" 2>/dev/null; }
cleanup() {
    end_machine
    rm -rf --one-file-system "$run"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

started=$(date +%s)
image=$("$here/make-image.sh" "$desktop") || exit $?
image_made=$(date +%s)
deb=$("$here/build-package.sh" "$desktop_release" "$run/package") || exit $?
package_made=$(date +%s)
echo "the $desktop image: $image ($((image_made - started)) s); the package: $(basename "$deb") ($((package_made - image_made)) s)" >&2
mkdir "$run/disk2"
cp "$deb" "$run/disk2/"
mkfs.ext4 -q -L zinobra -d "$run/disk2" "$run/package.img" 64M >/dev/null

# Four processors for the guest, or as many as this machine has where that is fewer (under TCG
# each is a thread of QEMU's).
processors=$(nproc)
[ "$processors" -le 4 ] || processors=4
# machine ACCEL DISK-OPTIONS...: starts QEMU in the background with the guest's console in
# $run/serial.log and its machine protocol at $run/qmp.
machine() {
    machine_accel=$1
    shift
    case $machine_accel in
    kvm) accel_options="-accel kvm -cpu host" ;;
    # Mesa's llvmpipe crashed GNOME Shell on TCG's AVX (seen under -cpu max).
    *) accel_options="-accel tcg,thread=multi -cpu max,-avx,-avx2,-fma,-f16c" ;;
    esac
    : >"$run/serial.log"
    # shellcheck disable=SC2086
    qemu-system-x86_64 $accel_options -m 3072 -smp "$processors" -nodefaults -no-user-config \
        -display none -vga none -device virtio-vga,xres=1280,yres=800 \
        -device virtio-keyboard-pci -device virtio-tablet-pci \
        -chardev "file,id=serial,path=$run/serial.log" -serial chardev:serial \
        -qmp "unix:$run/qmp,server=on,wait=off" \
        -kernel "$image/vmlinuz" "$@" >"$run/qemu.log" 2>&1 &
    qemu_pid=$!
}
serial_says() { grep -q "$1" "$run/serial.log"; }
kvm_boots() {
    [ -w /dev/kvm ] || return 1
    # Debian's kernel without a root file system: it gets as far as its panic, and the machine
    # ends (-no-reboot), where KVM runs it; a nested KVM that cannot stops at once, with an
    # internal error.
    machine kvm -no-reboot -append "console=ttyS0 panic=-1"
    wait_until "the kernel on KVM" kvm_told || true
    end_machine
    serial_says "Kernel panic"
}
kvm_told() { machine_ended || serial_says "Kernel panic" || grep -q "KVM internal error" "$run/qemu.log"; }
accel=${ZINOBRA_VM_ACCEL:-}
if [ -z "$accel" ]; then
    if kvm_boots; then accel=kvm; else accel=tcg; fi
fi
boot() {
    qemu-img create -q -f qcow2 -F raw -b "$image/disk.img" "$run/disk.qcow2"
    machine "$accel" -initrd "$image/initrd.img" \
        -drive "file=$run/disk.qcow2,format=qcow2,if=virtio,cache=unsafe" \
        -drive "file=$run/package.img,format=raw,if=virtio,readonly=on" \
        -append "root=/dev/vda rw console=ttyS0 quiet systemd.show_status=false ${ZINOBRA_VM_KERNEL_OPTIONS:-}"
}
boot

# Boot under TCG takes minutes, not seconds: the budget is fifteen waits'.
boot_budget=$(($(wait_budget) * 15))
boot_deadline=$(($(date +%s) + boot_budget))
boots=1
until serial_says "zinobra-install: "; do
    # The guest's kernel panicked early now and then under TCG on a busy machine (in
    # run_timer_softirq while patching its code): once, the machine boots again, saying so.
    if serial_says "Kernel panic" && [ "$boots" -eq 1 ]; then
        echo "the guest's kernel panicked at boot; booting again:" >&2
        grep -a -m 1 -B 2 "Kernel panic" "$run/serial.log" >&2
        end_machine
        boots=2
        boot
        continue
    fi
    if serial_says "Kernel panic"; then
        echo "the guest's kernel panicked at boot, twice:" >&2
        tail -n 20 "$run/serial.log" >&2
        exit 1
    fi
    if machine_ended; then
        echo "QEMU ended while the guest booted:" >&2
        tail -n 20 "$run/qemu.log" "$run/serial.log" >&2
        exit 1
    fi
    if [ "$(date +%s)" -ge "$boot_deadline" ]; then
        echo "waited $boot_budget s for the guest to install Zinobra's package at boot, in vain; its console:" >&2
        tail -n 20 "$run/serial.log" >&2
        exit 1
    fi
    sleep 0.5
done
if ! serial_says "zinobra-install: installed"; then
    grep "zinobra-install: " "$run/serial.log" >&2
    exit 1
fi
echo "booted on $accel, Zinobra installed, $(($(date +%s) - package_made)) s after QEMU started" >&2
export ZINOBRA_VM_QMP="$run/qmp" ZINOBRA_VM_SERIAL="$run/serial.log" ZINOBRA_VM_DESKTOP="$desktop"
export ZINOBRA_VM_BOOT_BUDGET="$boot_budget" ZINOBRA_VM_STARTED="$package_made"
status=0
"$@" || status=$?
end_machine
exit "$status"
