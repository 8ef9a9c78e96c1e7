#!/usr/bin/python3
"""The pointer and the keyboard of a headless GNOME Shell, for the desktop tests: the shell's own
remote-desktop interface (org.gnome.Mutter.RemoteDesktop) on the session bus. Its session lasts
only as long as the connection that made it, so one process holds it and takes the verbs from
the others.

Usage: gnome-input.py --serve WIDTH HEIGHT   (run by with-gnome.sh; the screen's size)
       gnome-input.py pointer X Y | click | double-click | key KEYSYM | maximize-key | focused
Each verb returns once the shell has taken its events. double-click prints the milliseconds from
before its first press to after the shell took its last release, and the shell's double-click
interval in milliseconds. focused prints the title of the window that has the keyboard (none:
an empty line), as the shell's introspection interface tells it (org.gnome.Shell.Introspect),
which answers only the desktop's own programs, known by their bus names: the serving process
holds one that it allows from GNOME 43 on and that no program of the rig holds, GTK's portal
backend's (the rig's frontend knows only GNOME's backends, and never calls it).
"""
import ctypes
import sys
import time

from gi.repository import Gio, GLib

SERVICE = "org.example.zinobra.DesktopInput"
INTROSPECTION_NAME = "org.freedesktop.impl.portal.desktop.gtk"
INTERFACE = """<node><interface name="org.example.zinobra.DesktopInput">
  <method name="Run"><arg type="as" direction="in"/><arg type="s" direction="out"/></method>
</interface></node>"""
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
BUTTON_LEFT = 272  # the kernel's BTN_LEFT
# How long a button is held, and the rest in a double-click (seconds), for the shell and Qt's
# title bar (see click and run); a double-click's clicks still fall within every double-click
# interval (GNOME's 400 ms), and the verb tells how long it took, as a busy machine can stretch
# it.
HOLD = 0.1


class Session:
    """One remote-desktop session of the shell, started, with the pointer homed."""

    def __init__(self, bus, width, height):
        self.bus = bus
        self.corner = (width - 1, height - 1)
        self.keysym_from_name = ctypes.CDLL("libxkbcommon.so.0").xkb_keysym_from_name
        self.keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.keysym_from_name.restype = ctypes.c_uint32
        self.path = self.call("/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP,
                              "CreateSession")[0]
        self.notify("Start")
        # The shell can drop the first key of a fresh session.
        self.key("Shift_L")

    def call(self, path, interface, method, signature=None, args=()):
        parameters = GLib.Variant(signature, args) if signature else None
        return self.bus.call_sync(REMOTE_DESKTOP, path, interface, method, parameters, None,
                                  Gio.DBusCallFlags.NONE, -1, None).unpack()

    def notify(self, method, signature=None, args=()):
        self.call(self.path, SESSION, method, signature, args)

    def pointer(self, x, y):
        # Only relative motion needs no screen-cast stream; from the corner where the pointer
        # stops (the bottom right: the top left is the shell's hot corner) it is exact.
        self.notify("NotifyPointerMotionRelative", "(dd)", (1e5, 1e5))
        self.notify("NotifyPointerMotionRelative", "(dd)",
                    (float(x - self.corner[0]), float(y - self.corner[1])))

    def click(self):
        # Held for a moment after the shell took the press, as a hand holds it: a client that
        # answers the press with a request of its own (Qt's title bar asks the shell to move the
        # window) has it in by the release, and the shell's grab for it ends there, as it does
        # for a user's click.
        self.notify("NotifyPointerButton", "(ib)", (BUTTON_LEFT, True))
        time.sleep(HOLD)
        self.notify("NotifyPointerButton", "(ib)", (BUTTON_LEFT, False))

    def keysym(self, name, pressed):
        keysym = self.keysym_from_name(name.encode(), 0)
        if keysym == 0:
            raise ValueError("no such keysym: " + name)
        self.notify("NotifyKeyboardKeysym", "(ub)", (keysym, pressed))

    def key(self, name):
        self.keysym(name, True)
        self.keysym(name, False)

    def run(self, words):
        """Makes the verb's events; returns what the verb prints."""
        verb, args = words[0], words[1:]
        if verb == "pointer" and len(args) == 2:
            self.pointer(int(args[0]), int(args[1]))
        elif verb == "click" and not args:
            self.click()
        elif verb == "double-click" and not args:
            # The shell stamps each event as it takes it, and has taken it when its call returns:
            # this span holds the one the shell's timestamps show.
            start = time.monotonic()
            self.click()
            # Qt's title bar answers the first press by asking the shell to move the window; once
            # that grab has ended, the shell gives the window the pointer back only on a motion,
            # as a hand's always makes (a pixel there and back); the second press follows after a
            # rest, as in the sequence GNOME 48 was first seen to take.
            self.notify("NotifyPointerMotionRelative", "(dd)", (1.0, 0.0))
            self.notify("NotifyPointerMotionRelative", "(dd)", (-1.0, 0.0))
            time.sleep(HOLD)
            self.click()
            took = round((time.monotonic() - start) * 1000)
            interval = Gio.Settings.new("org.gnome.desktop.peripherals.mouse").get_int(
                "double-click")
            return "%d %d\n" % (took, interval)
        elif verb == "key" and len(args) == 1:
            self.key(args[0])
        elif verb == "focused" and not args:
            windows = self.bus.call_sync(
                "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                "org.gnome.Shell.Introspect", "GetWindows", None, GLib.VariantType("(a{ta{sv}})"),
                Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
            titles = [window.get("title", "") for window in windows.values()
                      if window.get("has-focus")]
            return (titles[0] if titles else "") + "\n"
        elif verb == "maximize-key" and not args:
            # GNOME's own shortcut for "maximize" (org.gnome.desktop.wm.keybindings).
            self.keysym("Super_L", True)
            self.key("Up")
            self.keysym("Super_L", False)
        else:
            raise ValueError("not a verb: " + " ".join(words))
        return ""


def serve(width, height):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session = Session(bus, width, height)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        try:
            invocation.return_value(GLib.Variant("(s)", (session.run(parameters.unpack()[0]),)))
        except (ValueError, GLib.Error) as error:
            invocation.return_dbus_error("org.example.zinobra.DesktopInput.Failed", str(error))

    owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (INTROSPECTION_NAME, 4)), None,
                          Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    if owned != 1:
        print("gnome-input.py: %s is held by another program on the bus" % INTROSPECTION_NAME,
              file=sys.stderr)
        return
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    bus.register_object("/", node.interfaces[0], on_call, None, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, SERVICE, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, None,
                                   lambda *_: loop.quit())
    loop.run()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--serve":
        serve(int(sys.argv[2]), int(sys.argv[3]))
        return 1
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        said = bus.call_sync(SERVICE, "/", SERVICE, "Run", GLib.Variant("(as)", (sys.argv[1:],)),
                             GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    except GLib.Error as error:
        print("gnome-input.py: " + error.message, file=sys.stderr)
        return 1
    sys.stdout.write(said)
    return 0


sys.exit(main())
