#!/bin/sh
# mmdebstrap's customize hook for make-image.sh: turns the installed root folder ROOT into a
# system that boots in the virtual machine, logs the user "user" into DESKTOP's session and, at
# each boot, installs Zinobra's package from the second disk before that session starts.
# Usage: customize.sh DESKTOP ROOT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
desktop=$1
root=$2
echo vm >"$root/etc/hostname"
echo 'LABEL=root / ext4 rw,discard 0 1' >"$root/etc/fstab"
chroot "$root" useradd --create-home --shell /bin/bash --user-group user
chroot "$root" passwd --delete user >/dev/null
# The boot goes by what the session needs: no network waits, no timers that start apt or
# rebuild indexes while a test runs.
for unit in NetworkManager-wait-online.service systemd-networkd-wait-online.service \
    apt-daily.timer apt-daily-upgrade.timer man-db.timer e2scrub_all.timer fstrim.timer \
    packagekit.service; do
    ln -sf /dev/null "$root/etc/systemd/system/$unit"
done
cp -R "$here/guest/common/." "$root/"
cp -R "$here/guest/$desktop/." "$root/"
chmod 755 "$root/usr/local/sbin/zinobra-install"
chroot "$root" systemctl enable zinobra-install.service >/dev/null 2>&1
# Settings' defaults of the desktop's own (GSettings overrides) take effect once compiled.
if ls "$here/guest/$desktop/usr/share/glib-2.0/schemas/"*.gschema.override >/dev/null 2>&1; then
    chroot "$root" glib-compile-schemas /usr/share/glib-2.0/schemas
fi
# The scene: the picture of known colours the desktop shows as its background.
mkdir -p "$root/usr/local/share/zinobra-test"
python3 "$here/scene.py" "$root/usr/local/share/zinobra-test/scene.png"
if [ -d "$root/etc/skel-user" ]; then
    cp -R "$root/etc/skel-user/." "$root/home/user/"
    rm -rf "$root/etc/skel-user"
fi
[ ! -d "$root/usr/local/bin" ] || chmod -R 755 "$root/usr/local/bin"
chroot "$root" chown -R user:user /home/user
