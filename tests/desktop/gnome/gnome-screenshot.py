#!/usr/bin/python3
"""Writes the whole screen of a headless GNOME Shell, as the shell shows it, to a PNG file.
The shell takes screenshots only for the desktop's own programs, known by their bus names, so this
first takes, on the test's private session bus, the one such name that the shell allows from
GNOME 43 to 50 and that no program of the rig holds: the settings daemon's media keys (the
name of GNOME's screenshot program, org.gnome.Screenshot, is refused from GNOME 50 on).
Usage: gnome-screenshot.py FILE.png
"""
import os
import sys

from gi.repository import Gio, GLib

NAME = "org.gnome.SettingsDaemon.MediaKeys"
# RequestName's flag "fail when held", and its answer "the name is ours".
DO_NOT_QUEUE = 4
PRIMARY_OWNER = 1


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "RequestName",
                              GLib.Variant("(su)", (NAME, DO_NOT_QUEUE)), None,
                              Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        if owned != PRIMARY_OWNER:
            print("gnome-screenshot.py: %s is held by another program on the bus" % NAME,
                  file=sys.stderr)
            return 1
        # Without the pointer and without the flash, which would show in the next screenshot.
        success, _ = bus.call_sync(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot", "Screenshot",
            GLib.Variant("(bbs)", (False, False, os.path.abspath(sys.argv[1]))), None,
            Gio.DBusCallFlags.NONE, -1, None).unpack()
    except GLib.Error as error:
        print("gnome-screenshot.py: " + error.message, file=sys.stderr)
        return 1
    return 0 if success else 1


sys.exit(main())
