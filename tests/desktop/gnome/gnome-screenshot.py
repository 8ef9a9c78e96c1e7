#!/usr/bin/python3
"""Writes the whole screen of a headless GNOME Shell, as the shell shows it, to a PNG file.
The shell takes screenshots only for its own screenshot tools, known by their bus names, so this
takes the name of GNOME's screenshot program on the test's private session bus first.
Usage: gnome-screenshot.py FILE.png
"""
import os
import sys

from gi.repository import Gio, GLib


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 0)), None,
                      Gio.DBusCallFlags.NONE, -1, None)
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
