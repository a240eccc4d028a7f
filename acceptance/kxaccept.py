"""Harness of the acceptance scripts: the real programs on a private X display inside their own
D-Bus session, driven only through what a user has (menus, buttons, dialog fields and keys found
by accessible role and name, mouse clicks at points of a window, typed text). Files on disk and
screenshots are the evidence.

A script defines `scenario(s)` and ends with `kxaccept.main(scenario)`. Run as a plain process
it starts Xvfb, then runs itself again under dbus-run-session with a private HOME,
XDG_CONFIG_HOME and TMPDIR; that inner run drives the programs. Environment:
  KX_BIN_DIR        the build's bin folder (CMake gives it; default build/release/bin)
  KX_ACCEPT_WORK    the script's work folder, emptied at the start and kept for a look afterwards
                    (screenshots, the programs' output, the accessible tree at a failure)
  KX_ACCEPT_TIMEOUT seconds one wait may take before the script fails (default 60); every
                    deadline, a script's own shorter ones too, is stretched by the machine's
                    load (the load average over the processors, up to four times) so that
                    scripts run side by side on a busy machine wait as long as it needs
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN_DIR = os.environ.get("KX_BIN_DIR") or os.path.join(SOURCE_DIR, "build", "release", "bin")
TIMEOUT = float(os.environ.get("KX_ACCEPT_TIMEOUT", "60"))
POLL = 0.05
# How long a hand rests on the pressed button before it moves: past the windows' drag delay
# (library/view/press_rule.h, 200 ms) with room for a machine that is slow to take the events.
DRAG_HOLD = 0.6
# How long a value must stay the same to count as settled (a table filling, a window painting).
SETTLE = 0.4


def load_factor():
    """How much longer than on an idle machine a wait may take now: the load average over the
    processors, between 1 and 4."""
    try:
        return min(4.0, max(1.0, os.getloadavg()[0] / (os.cpu_count() or 1)))
    except OSError:
        return 1.0


def deadline_after(timeout=None):
    """The monotonic time a wait of `timeout` seconds (default TIMEOUT) ends on this machine."""
    return time.monotonic() + (timeout or TIMEOUT) * load_factor()


class Failure(AssertionError):
    pass


def binary(name):
    return os.path.join(BIN_DIR, name)


def wait_until(what, condition, timeout=None):
    """Polls `condition` until it returns something true; fails naming `what` after the timeout."""
    started = time.monotonic()
    deadline = deadline_after(timeout)
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                if time.monotonic() - started > 2:
                    print(f"waited {time.monotonic() - started:.1f} s for {what}", file=sys.stderr)
                return value
        except Exception as e:  # an object that vanished while it was read: try again
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise Failure(f"timed out waiting for {what}{extra}")
        time.sleep(POLL)


def wait_settled(what, read, timeout=None):
    """Waits until `read()` gives something true that stays the same for SETTLE seconds (a
    table whose rows are still arriving, a window still painting) and returns it."""
    last = [None, 0.0]

    def settled():
        value = read()
        now = time.monotonic()
        if not value or value != last[0]:
            last[0], last[1] = value, now
            return None
        return value if now - last[1] >= SETTLE else None
    return wait_until(what, settled, timeout)


def repeat_until_seen(act, what, condition):
    """`act` done again, up to three times, while `condition` stays false for 10 s after it, as
    a user who sees nothing happen does it again; then the whole wait for `condition`."""
    for _ in range(3):
        act()
        try:
            return wait_until(what, condition, timeout=10)
        except Failure:
            pass
    return wait_until(what, condition)


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_tool(*args):
    """Runs one of the build's console tools and returns its standard output."""
    r = subprocess.run([binary(args[0]), *map(str, args[1:])], capture_output=True, text=True,
                       timeout=120)
    check(r.returncode == 0, f"{args[0]} failed ({r.returncode}): {r.stderr.strip()}")
    return r.stdout


def run_offscreen(*args):
    """Runs a window program without a screen (its boxes go to standard error); returns its
    status."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([binary(args[0]), *map(str, args[1:])], env=env, capture_output=True,
                       text=True, timeout=120)
    check(r.returncode == 0, f"{args[0]} failed ({r.returncode}): {r.stderr.strip()[-2000:]}")
    return r.returncode


def child_named(pid, name):
    """The id of a running child process of `pid` with that program name, or None."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
    except OSError:
        return None
    for c in children:
        try:
            with open(f"/proc/{c}/comm") as f:
                if f.read().strip() == name:
                    return int(c)
        except OSError:
            continue
    return None


def process_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1][0] not in "ZX"
    except OSError:
        return False


MENU_ROLES = ("menu item", "check menu item", "radio menu item", "menu")

# The roles the windows' drawing areas have on the bus (a plain widget with a name).
DRAWING_ROLES = ("filler", "panel", "drawing area", "canvas", "unknown", "client")

def model_part(dump):
    """A model dump without the lines that name the file itself."""
    return [l for l in dump.splitlines() if not re.search(r"\.pmxl\b", l)]


def dump_streams(dump):
    """A model dump (pmxldump's text) as {element name: its lines}."""
    streams, lines = {}, None
    for line in dump.splitlines():
        m = re.match(r"^\[(?:stream|storage)\] (.+?)(?: \(\d+ bytes\))?$", line)
        if m:
            lines = streams.setdefault(m.group(1), [])
        elif lines is not None:
            lines.append(line)
    return streams


def step_count(dump, step, table):
    """The count a step's flag table holds (table "KeyPoint" or "Segment")."""
    lines = dump_streams(dump).get(f"Step_{step}/{table}.DAT", [])
    m = re.search(r"count (\d+)", "".join(lines[:1]))
    check(m, f"the model has no {table} table in step {step}")
    return int(m.group(1))


def step_segment_ends(dump, step):
    """The key points at the ends of each of a step's segments: [(a, b), ...]."""
    lines = dump_streams(dump).get(f"StepData_{step}/Segment.DAT", [])
    return [tuple(map(int, m.groups())) for l in lines
            if (m := re.search(r"keys (\d+) (\d+)", l))]


def key_points(dump):
    """The coordinates of a model's key points in a dump: [(x, y), ...] in key order."""
    return [(float(m.group(1)), float(m.group(2))) for m in
            re.finditer(r"^\s*key point \d+: .*\(([-+\d.eE]+), ([-+\d.eE]+)\)$", dump, re.M)]


def step_curves(dump, step):
    """The curved segments of a step: [(number, "circle" or "ellipse", cx, cy), ...]."""
    lines = dump_streams(dump).get(f"StepData_{step}/Segment.DAT", [])
    out = []
    for l in lines:
        m = re.search(r"^\s*(\d+):.* (circle|ellipse) -?\d+ -?\d+ ([-+\d.eE]+) ([-+\d.eE]+)", l)
        if m:
            out.append((int(m.group(1)), m.group(2), float(m.group(3)), float(m.group(4))))
    return out


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}:\n  {x}\n  {y}"
    return f"{len(a)} lines against {len(b)}"


# -- pixels: (width, height, rgb bytes) as Session.pixels gives them


def colours_of(image):
    """A picture's pixels as bytes of three, row by row."""
    rgb = image[2]
    return [rgb[i:i + 3] for i in range(0, len(rgb), 3)]


def commonest_colour(image):
    counts = {}
    for c in colours_of(image):
        counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get)


def count_unlike(image, colour):
    return sum(1 for c in colours_of(image) if c != colour)


def crop(image, fx, fy, fw, fh):
    """The part of a picture at fractions of its size."""
    w, h = image[:2]
    return crop_box(image, (int(w * fx), int(h * fy), int(w * fw), int(h * fh)))


def crop_box(image, box):
    """The part of a picture inside box (x, y, w, h) in its pixels."""
    w, h, rgb = image
    x0, y0, cw, ch = box
    check(0 <= x0 and 0 <= y0 and x0 + cw <= w and y0 + ch <= h,
          f"{box} is not inside the {w}x{h} picture")
    rows = [rgb[((y0 + j) * w + x0) * 3:((y0 + j) * w + x0 + cw) * 3] for j in range(ch)]
    return cw, ch, b"".join(rows)


def distinct_colours(image):
    return len(set(colours_of(image)))


def check_text_drawn(session, element, shot):
    """A screenshot named `shot` in which `element`'s box holds drawn text: several colours and
    enough pixels unlike its background, not an empty or black area."""
    text = crop_box(image_file(session.screenshot(shot)), session.extents(element))
    check(distinct_colours(text) > 5 and count_unlike(text, commonest_colour(text)) > 500,
          "the box's text is not drawn")


KEY_POINT_BLUE = b"\x00\x00\xff"  # pre's key point marks


def key_point_box(s, area):
    """The box (x, y, w, h) on the screen around the key points' marks in pre's drawing area (the
    grid's dotted lines and the axes span the whole area)."""
    x0, y0, w, h = s.extents(area)
    rgb = s.pixels((x0, y0, w, h))[2]
    xs, ys = [], []
    for j in range(h):
        row = rgb[j * w * 3:(j + 1) * w * 3]
        for i in range(w):
            if row[i * 3:i * 3 + 3] == KEY_POINT_BLUE:
                xs.append(i)
                ys.append(j)
    check(xs, "no key point is drawn in the drawing window")
    return x0 + min(xs), y0 + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def label_boxes(s, area, colour):
    """The filled label boxes of one colour in the drawing area: (centre x, centre y) on the
    screen (the digits inside are another colour, so a box is found by its extent)."""
    x0, y0, w, h, = s.extents(area)
    width, height, rgb = s.pixels((x0, y0, w, h))
    seen = set()
    boxes = []
    for y in range(height):
        for x in range(width):
            if (x, y) in seen or rgb[(y * width + x) * 3:(y * width + x) * 3 + 3] != colour:
                continue
            # The box: grow right and down over the colour (labels are small rectangles).
            x1 = x
            while x1 + 1 < width and rgb[(y * width + x1 + 1) * 3:(y * width + x1 + 2) * 3] \
                    == colour:
                x1 += 1
            y1 = y
            while y1 + 1 < height and rgb[((y1 + 1) * width + x) * 3:((y1 + 1) * width + x)
                                          * 3 + 3] == colour:
                y1 += 1
            # Key point marks are hollow squares of the selection's red: a label is filled.
            inner = ((y + 2) * width + x + 2) * 3
            if x1 - x < 6 or y1 - y < 6 or rgb[inner:inner + 3] != colour:
                continue
            for yy in range(y, y1 + 1):
                for xx in range(x, x1 + 1):
                    seen.add((xx, yy))
            boxes.append((x0 + (x + x1) // 2, y0 + (y + y1) // 2))
    return boxes


def held_drag(s, start, end, release=True):
    """A drag as a user makes it: the button held past the drag delay (the pointer trembling by
    a pixel) before the move, so that it is taken as a drag and not a click, and the hand resting
    a moment at the end before it lets go. Without `release` the button stays down at `end`."""
    gen = s.atspi.Registry.generateMouseEvent
    gen(*start, "abs")
    gen(*start, "b1p")
    _tremble(gen, start, DRAG_HOLD)
    for i in range(1, 9):
        gen(start[0] + (end[0] - start[0]) * i // 8, start[1] + (end[1] - start[1]) * i // 8,
            "abs")
    _tremble(gen, end, SETTLE)
    if release:
        gen(*end, "b1r")


def _tremble(gen, point, seconds):
    """The hand at rest on `point` for `seconds`: moves of one pixel and back, each an event of
    its own, so that the time passes in the window's events too (not a sleep)."""
    until = time.monotonic() + seconds
    k = 0
    while time.monotonic() < until or k % 2:
        gen(point[0] + (k % 2), point[1], "abs")
        k += 1


def image_file(path):
    """The pixels of a picture file: (width, height, rgb bytes), as Session.pixels gives them."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True, timeout=60).stdout.split()
    w, h = int(size[0]), int(size[1])
    r = subprocess.run(["convert", path, "-background", "white", "-flatten", "-depth", "8",
                        "rgb:-"], check=True, capture_output=True, timeout=60)
    check(len(r.stdout) == w * h * 3, f"{path} decodes to the wrong size")
    return w, h, r.stdout


def count_changed(a, b):
    check(a[:2] == b[:2], "the two pictures differ in size")
    return sum(1 for x, y in zip(colours_of(a), colours_of(b)) if x != y)


def plain(text):
    """An accessible name as compared: without accelerator marks and the dialog ellipsis."""
    return (text or "").replace("&", "").replace("...", "").strip()


# ------------------------------------------------------------------------------------------
# The outer run: display, private folders, D-Bus session.


def _start_xvfb(log):
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=log,
                            stderr=subprocess.STDOUT)
    os.close(w)
    number = b""
    deadline = deadline_after()
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        proc.kill()
        raise Failure("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def _start_window_manager(program, env, log):
    """A window manager on the display of `env`; returned once it manages the display (it has
    named itself on the root window)."""
    proc = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)

    def managing():
        if proc.poll() is not None:
            raise Failure(f"{program} ended with status {proc.returncode}")
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                             capture_output=True, text=True).stdout
        return "window id" in out
    try:
        wait_until(f"{program} to manage the display", managing)
    except BaseException:
        proc.kill()
        raise
    return proc


def _stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()


def _outer(script, window_manager=None):
    name = os.path.splitext(os.path.basename(script))[0]
    work = os.environ.get("KX_ACCEPT_WORK") or os.path.join(tempfile.gettempdir(),
                                                            "kx-accept-" + name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ)
    for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR",
                "XDG_RUNTIME_DIR"):
        path = os.path.join(work, "private", key.lower())
        os.makedirs(path, mode=0o700)
        env[key] = path
    for key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                "QT_QPA_PLATFORM", "SESSION_MANAGER"):
        env.pop(key, None)
    with open(os.path.join(work, "xvfb.log"), "w") as log:
        xvfb, display = _start_xvfb(log)
        manager = None
        try:
            env.update(DISPLAY=display, KX_ACCEPT_WORK=work, KX_ACCEPT_INNER="1",
                       KX_BIN_DIR=BIN_DIR, LANG="C.UTF-8", LC_ALL="C.UTF-8")
            if window_manager:
                manager = _start_window_manager(
                    window_manager, env, open(os.path.join(work, "window-manager.log"), "w"))
            inner = subprocess.run(["dbus-run-session", "--", sys.executable, script], env=env)
            return inner.returncode
        finally:
            if manager:
                _stop(manager)
            _stop(xvfb)


class StepView:
    """A step window of pre (chosen by its item of the 作成 menu) shown with a world range set in
    its view range dialog: world points map to the screen."""

    def __init__(self, s, pre, frame, item, title, world):
        self.s = s
        self.world = world
        s.menu(frame, "作成(&C)", item)
        self.area = s.find(frame, name=title, role=DRAWING_ROLES)
        s.menu(frame, "ズーム(&Z)", "表示範囲の指定(&P)...")
        dlg = pre.window(name="表示範囲の指定", role="dialog")
        fields = [f for f in s.find_all(dlg, "text") if s.extents(f)[2] > 0]
        check(len(fields) == 4, f"{len(fields)} fields in the view range dialog")
        x0, y0, x1, y1 = world
        for field, value in zip(fields, (x0, x1, y0, y1)):
            s.replace_text(field, f"{value:g}")
        s.click(s.find(dlg, "push button", "OK"))
        wait_until("the view range dialog to close", lambda: not s.showing(dlg))
        self.box = s.extents(self.area)
        _, _, w, h = self.box
        self.scale = min(w / (x1 - x0), h / (y1 - y0))

    def at(self, x, y):
        bx, by, _, h = self.box
        x0, y0 = self.world[0], self.world[1]
        return (bx + int((x - x0) * self.scale + 0.5), by + h - int((y - y0) * self.scale + 0.5))

    def taken_by(self, area):
        """The mapping of world points onto a screen that took this view (the confirmation
        screen, the mesh view): the world point at this window's middle in its own middle, at
        this window's scale."""
        _, _, w, h = self.box
        middle = (self.world[0] + w / 2 / self.scale, self.world[1] + h / 2 / self.scale)
        ax, ay, aw, ah = self.s.extents(area)

        def at(x, y):
            return (ax + aw // 2 + round((x - middle[0]) * self.scale),
                    ay + ah // 2 - round((y - middle[1]) * self.scale))
        return at

    def solid(self, a, b):
        """Whether a line is painted along the horizontal or vertical run a-b: no white pixel
        across the run within two pixels of it."""
        (ax, ay), (bx, by) = self.at(*a), self.at(*b)
        box = (min(ax, bx) - 2, min(ay, by) - 2, abs(bx - ax) + 5, abs(by - ay) + 5)
        w, h, rgb = self.s.pixels(box)
        white = b"\xff\xff\xff"
        if ay == by:
            runs = [[(i, j) for j in range(h)] for i in range(w)]
        else:
            runs = [[(i, j) for i in range(w)] for j in range(h)]
        return all(any(rgb[(j * w + i) * 3:(j * w + i) * 3 + 3] != white for i, j in run)
                   for run in runs)

    def pick(self, x, y):
        """A click at world (x, y); done when the window shows the changed selection."""
        before = self.s.pixels(self.box)
        self.s.click_at(*self.at(x, y))
        wait_until("the selection to show", lambda: self.s.pixels(self.box) != before)


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # an XEvent's size


class Desktop:
    """What a window manager does when the user drags a window by its title or clicks its close
    box: the harness's display has none unless a script starts one, so the shown top-level window
    of a title is moved, or asked to close, as it would do it. With one, how it stacks them."""

    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         ctypes.c_ulong] + [ctypes.c_void_p] * 5
        x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        check(self.display, "no connection to the X display")
        self.name_atom = x.XInternAtom(self.display, b"_NET_WM_NAME", 0)

    def _title(self, window):
        kind, bits = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.display, window, self.name_atom, 0, 1024, 0, 0,
                                     ctypes.byref(kind), ctypes.byref(bits), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        if not data.value:
            return None
        title = ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
        self.x.XFree(data)
        return title

    def _windows_in(self, window, name):
        """The windows a property of `window` lists (format 32)."""
        kind, bits = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        atom = self.x.XInternAtom(self.display, name, 0)
        if self.x.XGetWindowProperty(self.display, window, atom, 0, 4096, 0, 0,
                                     ctypes.byref(kind), ctypes.byref(bits), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0:
            return []
        if not data.value:
            return []
        items = ctypes.cast(data.value, ctypes.POINTER(ctypes.c_ulong))
        found = [items[i] for i in range(count.value)]
        self.x.XFree(data)
        return found

    def stacking(self):
        """The titles of the windows a window manager manages, from the bottom up, each with
        the title of the window it is transient for (its owner) or None."""
        root = self.x.XDefaultRootWindow(self.display)
        out = []
        for w in self._windows_in(root, b"_NET_CLIENT_LIST_STACKING"):
            owner = self._windows_in(w, b"WM_TRANSIENT_FOR")
            out.append((self._title(w), self._title(owner[0]) if owner else None))
        return out

    def stacked(self, *titles):
        """The stacking (bottom up) once it lists the windows `titles`, lower first, in that
        order with any others between; None otherwise."""
        order = [title for title, _ in self.stacking()]
        try:
            places = [order.index(t) for t in titles]
        except ValueError:
            return None
        return order if places == sorted(places) else None

    def wait_stacked(self, what, *titles):
        try:
            order = wait_until(what, lambda: self.stacked(*titles))
        except Failure:
            print(f"stacked from the bottom up: {self.stacking()}")
            raise
        print(f"{what}: {order}")
        return order

    def shown_windows(self, title):
        root = self.x.XDefaultRootWindow(self.display)
        # A window manager lists the windows it has framed; without one they are the root's.
        windows = self._windows_in(root, b"_NET_CLIENT_LIST")
        if not windows:
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            self.x.XQueryTree(self.display, root, ctypes.byref(ctypes.c_ulong()),
                              ctypes.byref(ctypes.c_ulong()), ctypes.byref(children),
                              ctypes.byref(count))
            windows = [children[i] for i in range(count.value)]
            if children:
                self.x.XFree(children)
        found = []
        for w in windows:
            attributes = _Attributes()
            self.x.XGetWindowAttributes(self.display, w, ctypes.byref(attributes))
            if attributes.map_state == 2 and self._title(w) == title:  # IsViewable
                found.append(w)
        return found

    def _shown_window(self, title):
        shown = self.shown_windows(title)
        check(len(shown) == 1, f"{len(shown)} windows titled {title!r} are shown")
        return shown[0]

    def place(self, title):
        """The shown window's client area on the screen (x, y, width, height), as the X server
        has it: a program's own idea of a tool window's place may lag behind the window
        manager's."""
        window = self._shown_window(title)
        attributes = _Attributes()
        self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
        x, y = ctypes.c_int(), ctypes.c_int()
        self.x.XTranslateCoordinates(self.display, window, attributes.root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(ctypes.c_ulong()))
        return x.value, y.value, attributes.width, attributes.height

    def move(self, title, place):
        self.x.XMoveWindow(self.display, self._shown_window(title), *place)
        self.x.XSync(self.display, 0)

    def activate(self, title):
        """A click on the window's button in a task bar: the window manager brings it to the
        front."""
        window = self._shown_window(title)
        root = self.x.XDefaultRootWindow(self.display)
        event = _ClientMessage(type=33, window=window, format=32,
                               message_type=self.x.XInternAtom(self.display,
                                                               b"_NET_ACTIVE_WINDOW", 0))
        event.data[0] = 2  # from a pager or task bar, which the user used
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
        self.x.XSendEvent(self.display, root, 0, substructure, ctypes.byref(event))
        self.x.XSync(self.display, 0)

    def close(self, title):
        """The close box of the window: the window manager's request to close it."""
        window = self._shown_window(title)
        protocols = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event = _ClientMessage(type=33, window=window, message_type=protocols, format=32)
        event.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.display, 0)


def main(scenario, window_manager=None):
    """`window_manager`: a program that manages the display's windows as a desktop does (the
    display has none without it)."""
    if os.environ.get("KX_ACCEPT_INNER") != "1":
        sys.exit(_outer(os.path.abspath(sys.argv[0]), window_manager))
    session = Session(os.environ["KX_ACCEPT_WORK"])
    started = time.monotonic()
    try:
        scenario(session)
    except BaseException as e:
        print(f"FAILED: {e}", file=sys.stderr)
        traceback.print_exc()
        session.record_failure()
        session.close()
        sys.exit(1)
    session.close()
    print(f"passed in {time.monotonic() - started:.1f} s")


# ------------------------------------------------------------------------------------------
# The inner run: programs and their accessible trees.


class Program:
    """One started program: its process, output files and accessible application."""

    def __init__(self, session, name, args, cwd, env=None):
        self.session = session
        self.name = name
        self.out_path = os.path.join(session.work, f"{name}-{len(session.programs)}.log")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb", **(env or {}))
        env.pop("KX_ACCEPT_INNER", None)
        self._out = open(self.out_path, "w")
        self.proc = self._popen([binary(name), *map(str, args)], cwd or session.work, env,
                                self._out)
        self._app = None

    def _popen(self, argv, cwd, env, out):
        """Starts the process; a script that must start it another way (in a namespace of its
        own) overrides this."""
        return subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def children(self):
        """The process ids of the program's children (a driver it started), read from /proc."""
        pids = []
        try:
            for task in os.listdir(f"/proc/{self.pid}/task"):
                with open(f"/proc/{self.pid}/task/{task}/children") as f:
                    pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
        return pids

    def output(self):
        with open(self.out_path, errors="replace") as f:
            return f.read()

    def check_running(self, while_="running"):
        code = self.proc.poll()
        if code is not None:
            how = f"by signal {-code}" if code < 0 else f"with status {code}"
            raise Failure(f"{self.name} ended {how} while {while_}; its output:\n"
                          f"{self.output()[-3000:]}")

    def app(self):
        """The program's accessible application (found by its process id)."""
        def find():
            self.check_running()
            desktop = self.session.atspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == self.pid and a.childCount > 0:
                    return a
            return None
        if self._app is None:
            self._app = wait_until(f"{self.name} on the accessibility bus", find)
        return self._app

    def window(self, name=None, role=None, timeout=None):
        """A shown top-level window of the program (frame, dialog, message box)."""
        def find():
            self.check_running()
            app = self.app()
            hits = []
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is None or not self.session.showing(w):
                    continue
                if role and w.getRoleName() not in _roles(role):
                    continue
                if name and not _matches(w.name, name):
                    continue
                hits.append(w)
            if not hits:
                return None
            # A floating tool window is a frame too: the main window is the largest.
            return max(hits, key=lambda w: self.session.extents(w)[2] * self.session.extents(w)[3])
        return wait_until(f"{self.name}'s window {name or ''} {role or ''}".strip(), find, timeout)

    def windows(self):
        app = self.app()
        return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                if w is not None and self.session.showing(w)]

    def wait_exit(self, timeout=None):
        wait_until(f"{self.name} to end", lambda: not self.running(), timeout)
        return self.proc.returncode

    def stop(self):
        if self.running():
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._out.close()


class ReadOnlyFolderProgram(Program):
    """A program started in a mount namespace of its own where `folder` is a read-only bind of
    itself (unshare and the shell exec into the program, so the process id is the program's)."""

    def __init__(self, session, name, folder, args, cwd=None, env=None):
        self.folder = folder
        super().__init__(session, name, args, cwd, env)

    def _popen(self, argv, cwd, env, out):
        script = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"'
        return subprocess.Popen(["unshare", "-m", "--propagation", "private", "sh", "-c", script,
                                 "sh", self.folder, *argv], cwd=cwd, env=env, stdout=out,
                                stderr=subprocess.STDOUT)


def _roles(role):
    return role if isinstance(role, (tuple, list, set)) else (role,)


def _matches(actual, wanted):
    if wanted is None:
        return True
    if isinstance(wanted, re.Pattern):
        return bool(wanted.search(actual or ""))
    return plain(actual) == plain(wanted)


class Session:
    def __init__(self, work):
        import pyatspi  # only inside the D-Bus session
        self.atspi = pyatspi
        self.work = work
        self.programs = []
        self.foreign = set()  # programs that ours started, ended with them
        self.shots = 0

    # -- programs

    def start(self, name, *args, cwd=None, env=None):
        """Starts a program of the build; `env` adds to or replaces variables of its
        environment (e.g. a PATH that holds a stand-in)."""
        p = Program(self, name, args, cwd, env)
        self.programs.append(p)
        return p

    def close(self):
        for p in self.programs:
            p.stop()
        for pid in self.foreign:
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def examples(self):
        """The bundled example models, written afresh into the work folder."""
        folder = self.path("examples")
        if not os.path.isdir(folder):
            run_tool("make_examples", folder)
        return folder

    def solved_example(self, name):
        """A copy of a bundled example in the work folder, analysed by Runvik (without a
        screen)."""
        model = self.path(name)
        shutil.copy(os.path.join(self.examples(), name), model)
        run_offscreen("Runvik", model)
        return model

    def pre_on_geometry(self):
        """pre opened on the excavation's ground (two regions, no mesh) written into the work
        folder: (the program, its frame, the model's path)."""
        model = self.path("excavation_geometry.pmxl")
        run_tool("excavation_geometry", model)
        pre = self.start("pre", model)
        frame = pre.window(role="frame")
        wait_until("the model in pre's title", lambda: "excavation_geometry -" in frame.name)
        return pre, frame, model

    def generation_screen(self, frame):
        """作成 → 生成 on pre's frame, waited for until the mesh is generated (決定 enabled); the
        wait dialog had the keyboard, so a click on the mesh gives it back to the screen. The
        screen's drawing is returned."""
        self.menu(frame, "作成(&C)", "生成(&G)")
        decide = self.find(frame, "push button", "決定")
        wait_until("the mesh generated", lambda: self.has_state(decide, self.atspi.STATE_ENABLED))
        drawing = self.find(frame, name="生成", role=DRAWING_ROLES)
        self.click(drawing)
        return drawing

    def escape_from_generation(self, frame):
        """Leaves the generation screen of a decided mesh by Esc. The wait dialog took the
        keyboard; a click on the mesh gives it back to the screen. On a loaded machine the key
        can arrive before the click has, so, as a user who sees the screen stay, press again."""
        def escape():
            self.click(self.find(frame, name="生成", role=DRAWING_ROLES))
            self.key("Escape")
        return repeat_until_seen(escape, "the generation screen gone",
                                 lambda: self.find_all(frame, "menu bar"))

    def other_application(self, program_name, timeout=None):
        """The accessible application of a program that another one started (its process id
        is not ours to know): found by its program name on this session's bus."""
        ours = {p.pid for p in self.programs}

        def find():
            desktop = self.atspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is None or a.childCount == 0:
                    continue
                pid = a.get_process_id()
                if pid in ours:
                    continue
                try:
                    with open(f"/proc/{pid}/comm") as f:
                        if f.read().strip() == program_name:
                            self.foreign.add(pid)
                            return a
                except OSError:
                    continue
            return None
        return wait_until(f"{program_name} on the accessibility bus", find, timeout)

    # -- the accessible tree

    def showing(self, acc):
        try:
            return acc.getState().contains(self.atspi.STATE_SHOWING)
        except Exception:
            return False

    def find_all(self, root, role=None, name=None, showing=True, depth=40):
        """Every object under `root` with that role and name; hidden subtrees are skipped."""
        found = []
        stack = [(root, 0)]
        while stack:
            acc, d = stack.pop()
            for i in range(acc.childCount):
                c = acc.getChildAtIndex(i)
                if c is None:
                    continue
                if showing and not self.showing(c):
                    continue
                if (role is None or c.getRoleName() in _roles(role)) and _matches(c.name, name):
                    found.append(c)
                if d < depth:
                    stack.append((c, d + 1))
        return found

    def find(self, root, role=None, name=None, timeout=None, showing=True):
        """The first shown object under `root` with that role and name, waiting for it."""
        def first():
            hits = self.find_all(root, role, name, showing)
            return hits[0] if hits else None
        return wait_until(f"{role or 'object'} {name!r}", first, timeout)

    def extents(self, acc):
        e = acc.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def centre(self, acc):
        x, y, w, h = self.extents(acc)
        return x + w // 2, y + h // 2

    def text_of(self, acc):
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return acc.name

    # -- mouse and keys (as a user: at points of the screen, to the focused window), generated
    # through the accessibility registry's XTest events: a process per event costs a second or
    # more on a busy machine.

    KEYSYMS = {"Escape": 0xFF1B, "Return": 0xFF0D, "Tab": 0xFF09, "Delete": 0xFFFF,
               "BackSpace": 0xFF08, "End": 0xFF57}

    def click_at(self, x, y, button=1):
        self.atspi.Registry.generateMouseEvent(int(x), int(y), "abs")
        self.atspi.Registry.generateMouseEvent(int(x), int(y), f"b{button}c")

    def double_click_at(self, x, y):
        self.atspi.Registry.generateMouseEvent(int(x), int(y), "abs")
        self.atspi.Registry.generateMouseEvent(int(x), int(y), "b1d")

    def click(self, acc, button=1):
        x, y = self.centre(acc)
        self.click_at(x, y, button)

    def move_to(self, x, y):
        """The mouse moved to a point of the screen with no button held."""
        self.atspi.Registry.generateMouseEvent(int(x), int(y), "abs")

    def drag(self, start, end):
        """A drag with the left button, held past the drag delay as a hand holds it."""
        held_drag(self, start, end)

    def key(self, name):
        """One key by its X name (Escape, Return, Tab, Delete, BackSpace, End)."""
        self.atspi.Registry.generateKeyboardEvent(self.KEYSYMS[name], None, self.atspi.KEY_SYM)

    def type_text(self, text):
        self.atspi.Registry.generateKeyboardEvent(0, text, self.atspi.KEY_STRING)

    def replace_text(self, field, text):
        """Types `text` into a field in place of what it holds: a click into it, the cursor to
        its end, one BackSpace per character, then the text."""
        self.click(field)
        wait_until("the field to take the keys",
                   lambda: self.has_state(field, self.atspi.STATE_FOCUSED))
        self.key("End")
        for _ in range(len(self.text_of(field))):
            self.key("BackSpace")
        wait_until("the field emptied", lambda: self.text_of(field) == "")
        self.type_text(text)
        wait_until(f"the field to read {text!r}", lambda: self.text_of(field) == text)

    def menu(self, frame, *path):
        """Opens a menu path by clicking each item at its place on the screen; the last click
        may open a modal box, which the caller then finds in the tree."""
        self.menu_if_enabled(frame, *path, wait_enabled=True)

    def menu_if_enabled(self, frame, *path, wait_enabled=False):
        """Opens a menu path as `menu` does, but for an item shown greyed: the menus are closed
        again and False returned (with `wait_enabled`, the item is waited for until enabled)."""
        bar = self.find(frame, "menu bar")
        item = self.find(bar, MENU_ROLES, path[0])
        self.click(item)
        for depth, name in enumerate(path[1:], 1):
            # A menu's popup is the child of its item: looked for there, not in the whole
            # program, so that a busy machine's bus answers each look at once.
            item = wait_until(f"menu item {name!r}",
                              lambda parent=item: self._shown_item_under(parent, name,
                                                                         wait_enabled))
            if not item.getState().contains(self.atspi.STATE_ENABLED):
                for _ in range(depth):
                    self.key("Escape")
                wait_until("the menus closed", lambda: not self.find_all(
                    bar, "popup menu", depth=1))
                return False
            self.click(item)
        return True

    def _shown_item_under(self, parent, name, enabled=True):
        hits = [h for h in self.find_all(parent, MENU_ROLES, name, depth=2) if self.extents(h)[2] > 0
                and (not enabled or h.getState().contains(self.atspi.STATE_ENABLED))]
        return hits[0] if hits else None

    def menu_when_enabled(self, frame, *path):
        """Chooses a menu item once it is enabled, as a user looks again: the menu shows its
        commands' states as it opens, so a disabled item closes the menus and they are opened
        again a moment later."""
        deadline = deadline_after()
        while True:
            bar = self.find(frame, "menu bar")
            self.click(self.find(bar, MENU_ROLES, path[0]))
            for name in path[1:-1]:
                self.click(wait_until(f"menu item {name!r}", lambda: self._popup_item(frame, name)))
            item = wait_until(f"menu item {path[-1]!r} shown",
                              lambda: self._popup_item_any(frame, path[-1]))
            if item.getState().contains(self.atspi.STATE_ENABLED):
                self.click(item)
                return
            for _ in path:
                self.key("Escape")
            wait_until("the menus closed", lambda: self._popup_item_any(frame, path[-1]) is None)
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {path[-1]!r} enabled")
            wait_settled("the frame at rest before the menu is opened again",
                         lambda: self.showing(frame) and self.extents(frame))

    def _popup_item_any(self, frame, name, enabled=False):
        """An item of a shown menu (only an enabled one when `enabled`); None when none."""
        app = frame.getApplication()
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is None or not self.showing(w):
                continue
            hits = [h for h in self.find_all(w, MENU_ROLES, name) if self.extents(h)[2] > 0 and (
                not enabled or h.getState().contains(self.atspi.STATE_ENABLED))]
            if hits:
                return hits[0]
        return None

    def _popup_item(self, frame, name):
        return self._popup_item_any(frame, name, enabled=True)

    def menu_item(self, frame, *path):
        """A menu item read from the tree without opening its menu (to see whether it is
        enabled or checked)."""
        bar = self.find(frame, "menu bar")
        node = self.find(bar, MENU_ROLES, path[0])
        for name in path[1:]:
            node = self.find(node, MENU_ROLES, name, showing=False)
        return node

    def has_state(self, acc, state):
        return acc.getState().contains(state)

    # -- boxes and dialogs

    def answer_box(self, program, button, text=None, timeout=None, role=("alert", "dialog")):
        """Finds the program's message box and clicks one of its buttons with the mouse; returns
        the box's text. role="alert" finds the box over another dialog."""
        box = program.window(role=role, timeout=timeout)
        if text is not None:
            wait_until(f"the box saying {text!r}",
                       lambda: any(_matches(self.text_of(l), text)
                                   for l in self.find_all(box, "label")))
        said = " / ".join(self.text_of(l) for l in self.find_all(box, "label"))
        self.click(self.find(box, "push button", button))
        wait_until("the box to close", lambda: not self.showing(box) or not program.running())
        return said

    def file_name_field(self, dlg):
        """The name field of the file dialog `dlg`, waiting for it."""
        return wait_until("the file name field", lambda: next(
            (t for t in self.find_all(dlg, "text") if t.getState().contains(
                self.atspi.STATE_EDITABLE) and self.extents(t)[2] > 0), None))

    def file_dialog(self, program, path):
        """Types a path into the shown file dialog's name field and accepts it with Return."""
        dlg = program.window(role="dialog")
        field = self.file_name_field(dlg)
        self.click(field)
        check(self.text_of(field) == "", f"the name field holds {self.text_of(field)!r}")
        self.type_text(path)
        wait_until("the typed path", lambda: self.text_of(field) == path)
        # Return, as the name field's completion list, while it shows, takes a click away.
        self.key("Return")
        wait_until("the file dialog to close", lambda: not self.showing(dlg))

    def save_model_as(self, program, frame, path):
        """pre's Save As through its File menu, the name typed into the dialog; waits for the file."""
        self.menu(frame, "ファイル(&F)", "名前を付けて保存(&A)...")
        self.file_dialog(program, path)
        self.wait_for_file(path)

    def saved_key_points(self, program, frame, name):
        """The key points of pre's model saved as `name` in the work folder, sorted."""
        path = self.path(name)
        self.save_model_as(program, frame, path)
        return sorted(key_points(run_tool("pmxldump", path)))

    def tool_button(self, frame, name):
        """The drawing palette's button `name`: in the frame while the palette is docked, in the
        palette's own window while it floats."""
        def first():
            app = frame.getApplication()
            tops = [app.getChildAtIndex(i) for i in range(app.childCount)]
            floating = [t for t in tops if t is not None and t.getRoleName() in ("frame", "window")]
            for w in [frame] + [t for t in floating if t != frame]:
                if self.showing(w):
                    hits = self.find_all(w, ("push button", "check box"), name)
                    if hits:
                        return hits[0]
            return None
        return wait_until(f"the palette button {name!r}", first)

    def palette_aside(self, frame, area):
        """Drags the floating drawing palette by its title from the drawing's upper left corner,
        where it comes at first, to the right of the drawing, far enough from the frame's edges
        not to dock there."""
        app = frame.getApplication()
        palette = self.find(app, name="ツールパレット表示")
        px, py, pw, _ = self.extents(palette)
        ax, ay, aw, _ = self.extents(area)
        self.drag((px + pw // 4, py + 8), (ax + aw - 200, ay + 120))
        wait_until("the palette moved aside", lambda: self.extents(palette)[0] > ax + aw // 2)

    def choose_tool(self, frame, name, stays_checked=True):
        """Clicks the drawing window's palette button `name` once it is enabled."""
        tool = self.tool_button(frame, name)
        wait_until(f"the {name} button enabled",
                   lambda: self.has_state(tool, self.atspi.STATE_ENABLED))
        self.click(tool)
        if stays_checked:
            wait_until(f"the tool {name} chosen",
                       lambda: self.has_state(tool, self.atspi.STATE_CHECKED))

    def shown_item(self, frame, name):
        """An item of an open list (a combo box's popup) of `frame`'s program named `name`."""
        app = frame.getApplication()
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and self.showing(w):
                hits = [h for h in self.find_all(w, ("list item", "menu item"), name)
                        if self.extents(h)[2] > 0]
                if hits:
                    return hits[0]
        return None

    def name_field(self, dialog):
        """The text field of the dialog's (first) name list."""
        names = wait_until("the name list",
                           lambda: next(iter(self.find_all(dialog, "combo box")), None))
        return wait_until("its text field", lambda: next(iter(self.find_all(names, "text")), None))

    def new_material(self, pre, dialog, name, values):
        """A new material typed into pre's material editor `dialog`: its name, left with Tab (the
        question whether to register it answered yes), then each (field label, value)."""
        self.replace_text(self.name_field(dialog), name)
        self.key("Tab")
        # The question box stands beside the editor, itself a dialog: found by its caption.
        box = pre.window(name="材料の新規登録", role=("alert", "dialog"))
        self.click(self.find(box, "push button", "はい(Y)"))
        wait_until("the question to close", lambda: not self.showing(box))
        for label, value in values:
            self.replace_text(self.find(dialog, "text", label), value)

    def save_post_work(self, program, frame, path):
        """Post's save of the print page and work state over the model file `path`: the path typed
        into the file dialog, the replacement confirmed; waits for the file to be written."""
        saved_at = os.path.getmtime(path)
        self.menu(frame, "ファイル(&F)", "印刷内容と作業状態の保存(&W)...")
        # The values window's table is a dialog too: the file dialog is the other one.
        dlg = wait_until("the file dialog", lambda: next(
            (w for w in program.windows() if w.getRoleName() == "dialog" and w.name != "値出力"),
            None))
        field = self.file_name_field(dlg)
        self.replace_text(field, path)
        self.key("Return")
        # The file exists: the dialog asks before it is replaced (the model file is updated).
        replace = program.window(role="alert")
        self.click(self.find(replace, "push button", "はい(Y)"))
        wait_until("the file dialog to close", lambda: not self.showing(dlg))
        self.wait_for_file(path, newer_than=saved_at)

    # -- evidence

    def screenshot(self, label):
        """The whole screen as PNG in the work folder (import sees Post's own overview window,
        which xwd shows black)."""
        self.shots += 1
        path = self.path(f"shot-{self.shots:02d}-{label}.png")
        subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
        return path

    def clipboard_targets(self):
        """The formats the clipboard's owner offers (xclip asks it as any program does)."""
        r = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                           capture_output=True, text=True, timeout=30)
        return set(r.stdout.split()) if r.returncode == 0 else set()

    def clipboard(self, target, path):
        """The clipboard's content in one format, written to `path`."""
        with open(path, "wb") as out:
            r = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                               stdout=out, stderr=subprocess.PIPE, timeout=30)
        check(r.returncode == 0 and os.path.getsize(path) > 0,
              f"the clipboard gives no {target}: {r.stderr.decode(errors='replace').strip()}")
        return path

    def set_clipboard(self, target, path):
        """Offers a file's bytes on the clipboard in one format, as another program would
        (xclip stays in the background as the clipboard's owner)."""
        # No pipes: the owner xclip leaves behind would hold them open.
        r = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-i", path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        check(r.returncode == 0, f"xclip refused the clipboard ({r.returncode})")
        wait_until(f"{target} on the clipboard", lambda: target in self.clipboard_targets())

    def pixels(self, box):
        """The screen's pixels inside box (x, y, w, h): (width, height, rgb bytes)."""
        x, y, w, h = box
        r = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                            "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60)
        check(len(r.stdout) == w * h * 3, "the screenshot has the wrong size")
        return w, h, r.stdout

    def segment_tool(self, frame):
        """Chooses pre's segment tool in the drawing window's palette; returns the drawing
        area's extents."""
        area = self.find(frame, name="作図", role=DRAWING_ROLES)
        tool = self.tool_button(frame, "線分")
        self.click(tool)
        wait_until("the segment tool chosen", lambda: self.has_state(tool, self.atspi.STATE_CHECKED))
        return self.extents(area)

    def print_layout(self, program, frame, path):
        """Prints the layout screen's pages through the print dialog into the PDF file `path`."""
        self.click(self.find(frame, "push button", "印刷開始(P)"))
        dlg = program.window(name="印刷", role="dialog")
        self.replace_text(self.find(dlg, "text", "出力ファイル名(F):"), path)
        self.click(self.find(dlg, "push button", "印刷(P)"))
        self.wait_for_file(path)

    def wait_for_file(self, path, newer_than=0.0, timeout=None):
        """Waits until the file exists, is newer than `newer_than`, has stopped growing and its
        writer has let it go: a program that saves renames the new file over the name while it
        still holds it locked, and a tool reading it then would be refused."""
        last = [None]

        def settled():
            if not os.path.exists(path):
                return False
            st = os.stat(path)
            sig = (st.st_mtime, st.st_size)
            if st.st_mtime <= newer_than or st.st_size == 0:
                return False
            stable = sig == last[0]
            last[0] = sig
            return stable and not writer_holds(path)
        wait_until(f"the file {path}", settled, timeout)

    def dump_tree(self, acc, out, depth=0, limit=12):
        try:
            out.write("  " * depth + f"[{acc.getRoleName()}] {acc.name!r}"
                      f" {self.extents(acc) if depth else ''}"
                      f"{'' if self.showing(acc) or not depth else ' (hidden)'}\n")
            if depth < limit and (depth == 0 or self.showing(acc)):
                for i in range(acc.childCount):
                    c = acc.getChildAtIndex(i)
                    if c is not None:
                        self.dump_tree(c, out, depth + 1, limit)
        except Exception as e:
            out.write("  " * depth + f"<{e!r}>\n")

    def record_failure(self):
        try:
            self.screenshot("failure")
        except Exception as e:
            print(f"no screenshot: {e!r}", file=sys.stderr)
        with open(self.path("failure-tree.txt"), "w") as out:
            for p in self.programs:
                out.write(f"== {p.name} (pid {p.pid}, running {p.running()})\n")
                if p.running() and p._app is not None:
                    self.dump_tree(p._app, out)
        for p in self.programs:
            if not p.running():
                print(f"{p.name} ended with {p.proc.returncode}", file=sys.stderr)
            elif p._app is not None:
                self._print_shown_windows(p)
        print(f"work folder: {self.work}", file=sys.stderr)

    def _print_shown_windows(self, program):
        """The running program's shown windows and their labels on stderr: the work folder of
        a CI run is gone, its output is not, and a box left open is most often the reason."""
        try:
            for w in program.windows():
                labels = " / ".join(self.text_of(l) for l in self.find_all(w, "label"))
                print(f"{program.name} shows [{w.getRoleName()}] {w.name!r}: {labels}",
                      file=sys.stderr)
        except Exception as e:
            print(f"{program.name}'s windows unreadable: {e!r}", file=sys.stderr)


# -- steps of pre that several scripts take


def elements_in(dump):
    """The element count (NELEM) of a one-step model's dump."""
    counts = [int(n) for n in re.findall(r"NELEM (\d+)", dump)]
    check(len(counts) == 1, f"one step's element count expected in the dump, got {counts}")
    return counts[0]


def element_counts(s, frame):
    """The element counts pre's model status bar shows (one while the bar is shown)."""
    return [m.group(1) for l in s.find_all(frame, "label") if l.name
            for m in [re.search(r"要素数\s*(\d+)", l.name)] if m]


def wait_elements(s, frame, n):
    wait_until(f"the status bar counting {n} elements",
               lambda: element_counts(s, frame) == [str(n)])


def analysis_enabled(s, frame):
    """Whether pre's 解析開始 is enabled, read in its opened menu."""
    run = "解析開始(&S)..."
    s.click(s.find(s.find(frame, "menu bar"), MENU_ROLES, "解析(&A)"))
    item = wait_until("the analysis menu", lambda: s._popup_item_any(frame, run))
    enabled = s.has_state(item, s.atspi.STATE_ENABLED)
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, run) is None)
    return enabled


def writer_holds(path):
    """Whether a process holds a write lock on the file, read from /proc/locks so that looking
    takes no lock that could refuse the writer."""
    try:
        st = os.stat(path)
        with open("/proc/locks") as f:
            locks = f.read().splitlines()
    except OSError:
        return False
    for line in locks:
        fields = line.split()
        if "WRITE" not in fields:
            continue
        for field in fields:
            parts = field.split(":")
            if len(parts) == 3 and parts[2].isdigit() and int(parts[2]) == st.st_ino:
                dev = os.major(st.st_dev), os.minor(st.st_dev)
                if (int(parts[0], 16), int(parts[1], 16)) == dev:
                    return True
    return False


def start_analysis(s, pre, frame, to_post):
    """Starts the analysis from pre's analysis menu, the switch to Post ticked when `to_post`,
    cleared otherwise."""
    s.menu(frame, "解析(&A)", "解析開始(&S)...")
    ask = pre.window(name="解析", role="dialog")
    switch = s.find(ask, "check box", "解析終了後ﾎﾟｽﾄﾌﾟﾛｾｯｻに切替(&X)")

    def ticked():
        return switch.getState().contains(s.atspi.STATE_CHECKED)

    if ticked() != to_post:
        s.click(switch)
    wait_until("the switch to Post " + ("ticked" if to_post else "cleared"),
               lambda: ticked() == to_post)
    # A click that comes while the just-shown dialog is still being mapped goes to the frame
    # below it; a user who sees the dialog stay clicks again.
    start = s.find(ask, "push button", "解析開始")
    repeat_until_seen(lambda: s.click(start), "the analysis question to close",
                      lambda: not s.showing(ask))


def analyse_into_post(s, pre, frame, model_name):
    """The analysis started from pre with the switch to Post; Post's frame once its title names
    the model."""
    start_analysis(s, pre, frame, True)
    post_frame = s.find(s.other_application("Post"), "frame")
    wait_until("the model in Post's title", lambda: model_name in post_frame.name)
    return post_frame


# -- readings several scripts compare


def postdump_nodes(model, step=1):
    """postdump's nodes of a step: {(x, y): {name: value}}."""
    nodes = {}
    for line in run_tool("postdump", model, step).splitlines():
        m = re.match(r"\s*node \d+\s+(.*)", line)
        if m:
            fields = m.group(1).split()
            values = {fields[i]: float(fields[i + 1]) for i in range(0, len(fields) - 1, 2)}
            nodes[(values["x"], values["y"])] = values
    return nodes


def postdump_members(model, kind, step=1):
    """postdump's stored member records of a kind ("wire", "contact", "beam") in the order read:
    [{name: value}] with the segment, x, y and the record's values."""
    records = []
    for line in run_tool("postdump", model, step).splitlines():
        fields = line.split()
        if len(fields) > 2 and fields[0] == kind and fields[1] == "segment":
            records.append({fields[i]: float(fields[i + 1]) for i in range(1, len(fields) - 1, 2)})
    return records


def colour_rows(image, colour):
    """For each picture row that pixels of `colour` cross: the mean x of those pixels."""
    w = image[0]
    rows = {}
    for i, c in enumerate(colours_of(image)):
        if c == colour:
            rows.setdefault(i // w, []).append(i % w)
    return {y: sum(xs) / len(xs) for y, xs in rows.items()}


def table_cells(table):
    """An accessible table's cells, row by row, as the screen shows them."""
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name.strip() for c in range(t.nColumns)]
            for r in range(t.nRows)]


def open_plastic_criteria(s, pre, frame):
    """Opens pre's physical model dialog, chooses elasto-plastic and opens its criterion list (the
    second combo box, named by the item it shows); the dialog and the list's combo box."""
    s.menu(frame, "解析(&A)", "物理モデルの設定(&P)...")
    dialog = pre.window(name="物理モデル", role="dialog")
    s.click(s.find(dialog, "radio button", "弾塑性(&P)"))
    criterion = wait_until("the criterion lists", lambda: (lambda c: c[1] if len(c) == 2 else None)(
        s.find_all(dialog, "combo box")))
    wait_until("the criterion list enabled",
               lambda: s.has_state(criterion, s.atspi.STATE_ENABLED))
    s.click(criterion)
    wait_until("the criterion's list", lambda: s.shown_item(frame, "Huber-Von Mises"))
    return dialog, criterion


def pre_page_layout(s, model):
    """pre started on the model and its page layout entered through the File menu: (program,
    frame, the layout's canvas)."""
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    name = os.path.splitext(os.path.basename(model))[0]
    wait_until("the model in pre's title", lambda: f"{name} -" in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    return pre, frame, s.find(frame, name="用紙")


def post_page_layout(s, post, model_name):
    """Post's page layout entered through the File menu once the model `model_name` is open:
    (frame, the layout's canvas)."""
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: model_name in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    return frame, s.find(frame, name="用紙")


def page_point(s, canvas, fx, fy):
    """A point of a page layout's canvas by its fractions of the canvas."""
    x, y, w, h = s.extents(canvas)
    return x + int(w * fx), y + int(h * fy)


def add_page_text(s, frame, canvas, where, text):
    """A text box placed on the page at `where` (fractions of the canvas) with the text tool,
    `text` typed into it after a double click, the editing ended by a click on empty paper."""
    s.click(s.find(frame, "check box", "テキスト"))
    s.click_at(*page_point(s, canvas, *where))
    s.double_click_at(*page_point(s, canvas, where[0] + 0.02, where[1] + 0.01))
    editor = s.find(frame, "text", "テキスト")
    wait_until("the text box editor to take the keys",
               lambda: s.has_state(editor, s.atspi.STATE_FOCUSED))
    s.type_text(text)
    wait_until(f"the editor to read {text!r}", lambda: s.text_of(editor) == text)
    s.click_at(*page_point(s, canvas, 0.85, 0.9))
    wait_until("the editor to close", lambda: not s.find_all(frame, "text", "テキスト"))


def post_contours(s, model):
    """Post started on a model and showing its contour window at a usable size: (program,
    frame, drawing area)."""
    post = s.start("Post", model)
    frame = post.window(role="frame")
    name = os.path.basename(model)
    wait_until("the model in Post's title", lambda: name in frame.name)
    s.menu(frame, "表示(&V)", "ｺﾝﾀｰ(&C)")
    area = s.find(frame, name="ｺﾝﾀｰ", role=DRAWING_ROLES)
    wait_until("the contour window at a usable size", lambda: s.extents(area)[3] >= 150)
    return post, frame, area


def fixture_in_post(s, fixture, name, env=None):
    """The model the fixture program writes, analysed by Runvik and opened in Post with its
    axis-line window: Post and that window's frame and drawing area."""
    model = s.path(name)
    run_tool(fixture, model)
    run_offscreen("Runvik", model)
    post = s.start("Post", model, env=env)
    return (post,) + axis_line_window(s, post, name)


def axis_line_window(s, post, model_name):
    """Post's axis-line window opened from the View menu on the model named in the title: the
    frame and the window's drawing area."""
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: model_name in frame.name)
    s.menu(frame, "表示(&V)", "部材の軸力曲線(&L)")
    window = s.find(frame, name="軸線上", role=DRAWING_ROLES)
    wait_until("the axis-line window at a usable size", lambda: s.extents(window)[3] >= 150)
    wait_settled("the axis-line window painted", lambda: s.pixels(s.extents(window)))
    return frame, window


SHOWN_NUMBER = re.compile(r"^\s*-?\d+(\.\d+)?\s*$")


def shown_scale(s, post, frame, item="表示スケールの設定(&M)..."):
    """The value the scale dialog of 図 → `item` shows (the axis-line window's value drawn over
    32 dots, the section's graph maximum), the dialog cancelled."""
    s.menu(frame, "図(&G)", item)
    dialog = post.window(name="スケールの変更", role="dialog")
    value = float(s.find(dialog, "label", SHOWN_NUMBER).name)
    s.click(s.find(dialog, "push button", re.compile("^キャンセル")))
    wait_until("the scale dialog closed", lambda: not s.showing(dialog))
    return value


def open_values_window(s, frame):
    """Post's values window (表示 → 各種成分の値出力) once it has a usable size: its drawing area."""
    s.menu(frame, "表示(&V)", "各種成分の値出力(&V)")
    values = s.find(frame, name="値出力", role=DRAWING_ROLES)
    wait_until("the values window at a usable size", lambda: s.extents(values)[3] >= 150)
    return values


def save_value_selection(s, frame, model):
    """Post's values window saves its picks (図 → 選択状態のセーブ) into the model file. The file
    is looked into only once it has been replaced: a reader holding it meanwhile would make the
    save fail, as it would for a user."""
    before = os.stat(model).st_mtime
    s.menu(frame, "図(&G)", "選択状態のセーブ(&S)")
    s.wait_for_file(model, newer_than=before)
    check("PostValue.Area2" in run_tool("kxstg", "ls", model), "no selection in the model file")



def add_segment(s, frame, ends=((31, 19), (43, 17))):
    """A segment between two new key points drawn with the segment tool of pre's drawing window
    (two key points more), its ends at percentages of the drawing area; waits for the change to
    show in the title."""
    area = s.find(frame, name="作図", role=DRAWING_ROLES)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    for fx, fy in ends:
        s.click_at(x + w * fx // 100, y + h * fy // 100)
    s.key("Escape")
    wait_until("the change marked in the title", lambda: "(更新)" in frame.name)
