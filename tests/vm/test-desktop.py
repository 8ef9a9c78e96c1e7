#!/usr/bin/env python3
"""Zinobra on a desktop in a virtual machine (tests/vm/with-vm.sh), met as a user meets it:
started from the desktop's launcher, keys and pointer through QEMU's virtio keyboard and tablet,
what it shows read from the machine's screendumps. The cases, in one boot: the window shows at
its fixed size, 500 x 400 inside; f opens the desktop's picker and a click on a square of the
scene (scene.py) gives that colour's swatch in the screen-pick row, for each colour of the
scene; Escape in the picker leaves the row as it was, and the next f picks again.
Usage (in with-vm.sh): test-desktop.py"""

import os
import sys
import time

# The helpers beside this file, loaded without writing their bytecode into the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qmp  # noqa: E402
import scene  # noqa: E402

# The screen-pick row inside the window's 500 x 400 area (src/result_rows.h), and the area.
AREA = (500, 400)
SWATCH_AT = (5, 285)
SWATCH_MIN_WIDTH = 60
# The rows a blinking text cursor takes at most, in a launcher's search field.
CURSOR_ROWS = 24

# What differs between the desktops: how a user starts Zinobra from the launcher (keys or a
# click, then the text typed, then keys), and the rows of the screen the desktop changes by
# itself (its panel's clock), which are left out where the tests look for changes of their own.
DESKTOPS = {
    # Plasma's application launcher on the Meta key (KRunner's Alt+F2 and Alt+Space did not
    # open in a fresh session under TCG, seen three times in a row).
    "plasma": {"launcher": [("meta_l",)], "search": "zinobra", "run": [("ret",)],
               "changing": [(740, 800)], "launcher_rows": (224, 740)},
    # GNOME starts in its overview, which shows the scene scaled down: Escape leaves it. Its
    # overview opens from the Activities button at the top left (Super did not, in two
    # sessions of three).
    "gnome": {"launcher": [], "launcher_click": (30, 16), "search": "zinobra",
              "run": [("ret",)], "changing": [(0, 32)], "launcher_rows": (32, 800),
              "start": [("esc",)]},
}

TIME_SCALE = int(os.environ.get("ZINOBRA_TIME_SCALE") or 0) or max(
    2 if os.cpu_count() < 4 else 1, int(os.getloadavg()[0] / os.cpu_count() + 0.999))
# Within the machine every step is slower than natively (TCG): each wait has 40 s.
BUDGET = 40 * TIME_SCALE


class Failure(Exception):
    pass


class Desktop:
    def __init__(self, name):
        self.name = name
        self.settings = DESKTOPS[name]
        self.vm = qmp.Qmp(os.environ["ZINOBRA_VM_QMP"])
        self.out = os.environ.get("ZINOBRA_VM_OUT") or os.getcwd()
        self.area = None  # the window's area, (left, top): as the window shows, then as the
        self.picked = False  # first pick's swatch shows it
        self.background = None

    def shot(self):
        return self.vm.screendump()

    def keep(self, screen, what):
        path = os.path.join(self.out, "vm-%s-%s.ppm" % (self.name, what))
        screen.write_ppm(path)
        return path

    def wait_for(self, what, condition, budget=BUDGET):
        """Takes screendumps until condition(screen) is true; returns it, or fails naming what
        it waited for and keeping the last screendump."""
        deadline = time.monotonic() + budget
        while True:
            screen = self.shot()
            found = condition(screen)
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure("waited %d s for %s, in vain (the screen: %s)" % (
                    budget, what, self.keep(screen, "waited")))
            time.sleep(0.2)

    def outside_changing(self, screen):
        """The screen without the rows that the desktop changes by itself (its panel with the
        clock) and without the row of the window that shows the result."""
        skipped = list(self.settings["changing"])
        if self.area:
            row_top = self.area[1] + SWATCH_AT[1] - 5
            skipped.append((row_top, row_top + 30))
        kept, top = [], 0
        for start, end in sorted(skipped):
            if start > top:
                kept.append(screen.region(0, top, screen.width, start))
            top = max(top, end)
        kept.append(screen.region(0, top, screen.width, screen.height))
        return b"".join(kept)

    # The desktop and the program.

    def wait_for_desktop(self):
        budget = int(os.environ.get("ZINOBRA_VM_BOOT_BUDGET", 300))

        pressed = [time.monotonic()]

        def scene_shows(screen):
            if all(screen.pixel(*scene.centre(c)) == c for c in scene.COLOURS):
                return screen
            # What leaves the screen the session starts with, now and then until the scene shows.
            if self.settings.get("start") and time.monotonic() > pressed[0] + 10:
                for keys in self.settings["start"]:
                    self.vm.key(*keys)
                pressed[0] = time.monotonic()
            return None
        self.desktop_screen = self.wait_for("the desktop with the scene's colours", scene_shows,
                                            budget)
        started = int(os.environ.get("ZINOBRA_VM_STARTED", time.time()))
        print("the desktop shows the scene %d s after QEMU started" % (time.time() - started))

    def stable(self, screen):
        """The screen a second later, where it stayed as it was but for a blinking text
        cursor, a few rows (else None)."""
        time.sleep(1)
        later = self.shot()
        return later if len(self.rows_differing(screen, later)) <= CURSOR_ROWS else None

    def launcher_rows(self, one, other):
        """Whether two screens differ where the desktop's launcher shows."""
        top, bottom = self.settings["launcher_rows"]
        return one.region(0, top, one.width, bottom) != other.region(0, top, other.width, bottom)

    def start_from_launcher(self):
        """The launcher's keys, the program's name, Enter once the launcher's answer has come
        and settled, as a user starts it; tried again (Escape first) where no window came: the
        first start of a launcher under TCG can take longer than the keys do to arrive. The
        screens of a try that failed are kept."""
        self.wait_for("the desktop to settle", self.stable)
        for attempt in range(3):
            trail = []
            try:
                before = self.shot()
                for keys in self.settings["launcher"]:
                    self.vm.key(*keys)
                if "launcher_click" in self.settings:
                    self.vm.click(*self.settings["launcher_click"])
                opened = self.wait_for("the launcher",
                                       lambda s: self.launcher_rows(before, s) and s, BUDGET / 2)
                trail.append(("opened", opened))
                opened = self.wait_for("the launcher to settle", self.stable, BUDGET / 2)
                self.vm.type_text(self.settings["search"])
                # Its answer, settled twice over: a search still running stood still for a
                # second once (Enter then started another program).
                answered = self.wait_for("the launcher's answer", lambda s: (
                    len(self.rows_differing(opened, s)) > CURSOR_ROWS and self.stable(s) and
                    self.stable(s)), BUDGET / 2)
                trail.append(("answered", answered))
                for keys in self.settings["run"]:
                    self.vm.key(*keys)
                started = time.monotonic()
                window = self.wait_for("Zinobra's window after the launcher", self.window_shows,
                                       BUDGET / 2)
                self.area = self.area_of(window)
                print("Zinobra's window shows %.1f s after the launcher's Enter" % (
                    time.monotonic() - started))
                return
            except Failure as failure:
                kept = [self.keep(screen, "launcher-%d-%s" % (attempt, name))
                        for name, screen in trail]
                print("launcher, try %d: %s (the screens: %s)" % (attempt + 1, failure, kept))
                if attempt == 2:
                    raise
                self.vm.key("esc")

    def area_of(self, screen):
        """Where the window's area lies, as far as its background tells before any pick: its
        left end and its bottom, 400 rows below its top. The first pick's swatch then shows
        where it really lies."""
        x, y = screen.width // 2, screen.height // 2 + 150
        background = screen.pixel(x, y)
        while x > 0 and screen.pixel(x - 1, y) == background:
            x -= 1
        while y < screen.height and screen.pixel(x + 2, y) == background:
            y += 1
        return (x, y - AREA[1])

    def window_shows(self, screen):
        """Zinobra's window: a light block of one colour below the middle of the screen, where
        the desktop shows only its ground, with text in its area's first line and nothing in its
        lowest 80 rows (another program that the launcher started is not taken for it)."""
        x, y = screen.width // 2, screen.height // 2 + 150
        colour = screen.pixel(x, y)
        if colour == scene.GROUND or sum(colour) < 600:
            return None
        run = sum(1 for x in range(x - 200, x + 200) if screen.pixel(x, y) == colour)
        if run < 300:
            return None
        left, top = self.area_of(screen)
        if not 0 <= top < top + AREA[1] <= screen.height or left + AREA[0] > screen.width:
            return None
        text = any(screen.pixel(x, y) != colour
                   for y in range(top + 5, top + 20) for x in range(left + 5, left + 300))
        empty = all(screen.pixel(x, y) == colour
                    for y in range(top + AREA[1] - 80, top + AREA[1], 8)
                    for x in range(left, left + AREA[0] - 1, 4))
        return text and empty and self.stable(screen) and screen

    # The picker.

    def rows_differing(self, one, other):
        """The rows in which two screens differ, the desktop's own changing ones and the
        window's result row left out."""
        width = one.width * 3
        skipped = list(self.settings["changing"])
        if self.area:
            row_top = self.area[1] + SWATCH_AT[1] - 5
            skipped.append((row_top, row_top + 30))
        return [y for y in range(one.height)
                if not any(start <= y < end for start, end in skipped)
                and one.data[y * width:(y + 1) * width] != other.data[y * width:(y + 1) * width]]

    def open_picker(self):
        """f, until the desktop's picker shows (the screen changes): the program takes no f
        while a pick of its own is still open, which a busy machine keeps open for a while.
        Returns the screen before and the rows that the picker changed."""
        for attempt in range(3):
            before = self.shot()
            self.vm.key("f")
            try:
                rows = self.wait_for("the desktop's picker after f",
                                     lambda s: self.rows_differing(before, s), BUDGET / 2)
                return before, rows
            except Failure:
                if attempt == 2:
                    raise

    def close_picker(self, picker, act, what):
        """act() until the picker has gone (the rows it changed are as before f): its first
        clicks or keys can come before the picker takes them (seen on Plasma under TCG)."""
        before, rows = picker
        width = before.width * 3

        def gone(screen):
            return all(screen.data[y * width:(y + 1) * width] ==
                       before.data[y * width:(y + 1) * width] for y in rows)
        for attempt in range(5):
            act()
            try:
                self.wait_for("the picker to go after %s" % what, gone, BUDGET / 8)
                return
            except Failure:
                if attempt == 4:
                    raise

    def swatch(self, screen, colour):
        """(left, top) of a swatch of exactly that colour: a run of it at least
        SWATCH_MIN_WIDTH long, away from the scene's squares."""
        wanted = bytes(colour)
        run = wanted * SWATCH_MIN_WIDTH
        squares = [(left, top) for _, (left, top) in scene.squares()]
        for y in range(screen.height):
            row = screen.data[y * screen.width * 3:(y + 1) * screen.width * 3]
            at = row.find(run)
            while at >= 0:
                x = at // 3
                if at % 3 == 0 and not any(l - SWATCH_MIN_WIDTH <= x < l + scene.SIDE and
                                           t <= y < t + scene.SIDE for l, t in squares):
                    while x > 0 and screen.pixel(x - 1, y) == colour:
                        x -= 1
                    return (x, y)
                at = row.find(run, at + 1)
        return None

    def row_colour(self, screen):
        left, top = self.area
        return screen.pixel(left + SWATCH_AT[0] + 20, top + SWATCH_AT[1] + 5)

    def pick(self, colour):
        """f, a click on the scene's square of that colour: the row must show exactly it. Once
        the row's place is known (after the first pick), a row that changes to another colour
        fails at once."""
        # The pointer goes there first: GNOME's picker took a click that came with a move at
        # the pointer's place from before the move.
        self.vm.move(*scene.centre(colour))
        screen = self.shot()
        shown = self.row_colour(screen)
        # Before the first pick the row is empty: it shows the area's background there.
        fast = self.picked or shown == screen.pixel(self.area[0] + 1, self.area[1] + SWATCH_AT[1] + 5)
        picker = self.open_picker()
        self.close_picker(picker, lambda: self.vm.click(*scene.centre(colour)), "a click")
        started = time.monotonic()
        if fast and shown != colour:
            screen = self.wait_for("the row to change from %s" % (shown,),
                                   lambda s: self.row_colour(s) != shown and s, BUDGET / 2)
            if self.row_colour(screen) != colour:
                raise Failure("picked %s, the row shows %s (the screen: %s)" % (
                    colour, self.row_colour(screen), self.keep(screen, "pick")))
        try:
            at = self.wait_for("the swatch of %s" % (colour,),
                               lambda s: self.swatch(s, colour), BUDGET / 2)
        except Failure as failure:
            raise Failure("picked %s, the row shows %s (%s)" % (
                colour, self.row_colour(self.shot()), failure))
        area = (at[0] - SWATCH_AT[0], at[1] - SWATCH_AT[1])
        if self.picked and area != self.area:
            raise Failure("the swatch of %s is at %s, not in the row at %s" % (
                colour, at, (self.area[0] + SWATCH_AT[0], self.area[1] + SWATCH_AT[1])))
        self.area = area
        self.picked = True
        print("picked %s: the row shows it %.1f s after the click" % (colour, time.monotonic() - started))

    # The cases.

    def case_window_size(self):
        """The area's size, read from its background around the row: from the swatch's left
        edge (5 pixels in) to the right and bottom ends of the background."""
        screen = self.shot()
        left, top = self.area
        background = screen.pixel(left + 1, top + SWATCH_AT[1] + 5)
        y = top + 395
        x = left + 250
        while x < screen.width and screen.pixel(x, y) == background:
            x += 1
        right = x
        x = left + 250
        while x >= 0 and screen.pixel(x, y) == background:
            x -= 1
        first = x + 1
        x = left + 2
        y = top + SWATCH_AT[1] + 30
        while y < screen.height and screen.pixel(x, y) == background:
            y += 1
        size = (right - first, y - top)
        if first != left or size != AREA:
            raise Failure("the window's area is %d x %d from (%d, %d), not %d x %d from (%d, %d) "
                          "(the screen: %s)" % (size + (first, top) + AREA + (left, top) +
                                                (self.keep(screen, "window"),)))
        print("the window's area is %d x %d at (%d, %d)" % (size + (left, top)))

    def case_escape(self, under_pointer):
        """Escape in the picker leaves the row as it was: seen once the picker is gone, and
        again while the next f's picker is open (the program opens it only once the Escape's
        answer has come), which then picks."""
        self.vm.move(*scene.centre(under_pointer))
        picker = self.open_picker()
        before = self.row_colour(self.shot())
        self.close_picker(picker, lambda: self.vm.key("esc"), "Escape")
        picker = self.open_picker()
        for screen in (self.shot(),):
            seen = self.row_colour(screen)
            if seen != before:
                raise Failure("after Escape in the picker the row shows %s, not %s (the screen: %s)"
                              % (seen, before, self.keep(screen, "escape")))
        self.close_picker(picker, lambda: self.vm.click(*scene.centre(under_pointer)),
                          "a click")
        self.wait_for("the swatch of %s after Escape" % (under_pointer,),
                      lambda s: self.row_colour(s) == under_pointer, BUDGET / 2)
        print("Escape left the row at %s; the next f picked %s" % (before, under_pointer))


def main():
    sys.stdout.reconfigure(line_buffering=True)
    desktop = Desktop(os.environ["ZINOBRA_VM_DESKTOP"])
    failures = []

    def case(name, run):
        started = time.monotonic()
        try:
            run()
            print("PASS %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
            return True
        except Failure as failure:
            print("FAIL %s: %s" % (name, failure), flush=True)
            failures.append(name)
            return False

    if not case("desktop and launcher", lambda: (desktop.wait_for_desktop(),
                                                 desktop.start_from_launcher())):
        return 1
    colours = scene.COLOURS
    for colour in colours:
        case("pick %s" % (colour,), lambda: desktop.pick(colour))
        if desktop.picked and colour == colours[0]:
            case("window size", desktop.case_window_size)
    if desktop.picked:
        case("escape", lambda: desktop.case_escape(colours[0]))
    print("%d passed, %d failed" % (len(colours) + 3 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
