#!/usr/bin/python3
# pre's drawing palette under a window manager, started on a fresh home: a tool window of pre's
# frame, stacked above it from the start, floating over the drawing's upper left corner and seen
# there; after it is hidden and shown again (ウィンドウ → ツールパレット) and after the frame is
# clicked, above the frame again; and below another program's frame brought to the front. The
# stacking order is the window manager's own list.
import kxaccept
from kxaccept import check, wait_until

PALETTE = "ツールパレット表示"
SLACK = 12  # pixels: the palette's frame and title bar beside the client origin


def palette_seen(s, desktop):
    """Whether the screen shows the palette where the X server has it: the buttons' face with
    their pictures (the drawing under it is white with a dotted grid). The place is the X
    server's, since the window manager may place a tool window before the program hears of it."""
    x, y, w, h = desktop.place(PALETTE)
    if w < 20 or h < 20:
        return False
    image = s.pixels((x, y, w, h))
    face = kxaccept.commonest_colour(image)
    ink = kxaccept.count_unlike(image, face)
    if face == bytes((255, 255, 255)) or not 20 < ink < w * h // 2:
        print(f"the palette at {(x, y, w, h)}: {ink} pixels unlike {face}")
        return False
    return True


def status_point(s, frame):
    """A point on the frame's status bar, at its right end (a click there only brings the frame
    to the front)."""
    x, y, w, h = s.extents(frame)
    return x + w - 60, y + h - 8


def check_above(s, desktop, frame, title, what):
    desktop.wait_stacked(f"{what}: the palette above its frame", title, PALETTE)
    owner = dict(desktop.stacking()).get(PALETTE)
    check(owner == title, f"{what}: the palette is owned by {owner!r}")
    wait_until(f"{what}: the palette seen", lambda: palette_seen(s, desktop))


def scenario(s):
    desktop = kxaccept.Desktop()
    pre = s.start("pre")
    frame = pre.window(role="frame")
    title = wait_until("pre's frame managed", lambda: next(
        (t for t, _ in desktop.stacking() if t and t == frame.name), None))
    check_above(s, desktop, frame, title, "first start")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    ax, ay, _, _ = s.extents(area)
    px, py, _, _ = desktop.place(PALETTE)
    check(ax - SLACK <= px <= ax + SLACK + 20 and ay - SLACK <= py <= ay + 40,
          f"the palette ({px}, {py}) is not at the drawing's corner ({ax}, {ay})")
    s.screenshot("first-start")

    s.menu(frame, "ウィンドウ(&W)", "ツールパレット(&P)")
    wait_until("the palette hidden", lambda: PALETTE not in dict(desktop.stacking()))
    s.menu(frame, "ウィンドウ(&W)", "ツールパレット(&P)")
    check_above(s, desktop, frame, title, "shown again")
    s.screenshot("shown-again")

    s.click_at(*status_point(s, frame))
    check_above(s, desktop, frame, title, "frame clicked")
    s.screenshot("frame-clicked")

    # Another program in front: its frame above pre's palette.
    post = s.start("Post")
    post_frame = post.window(role="frame")
    post_title = wait_until("Post's frame managed", lambda: next(
        (t for t, _ in desktop.stacking() if t and t == post_frame.name), None))
    desktop.activate(post_title)
    desktop.wait_stacked("Post in front of pre's palette", title, PALETTE, post_title)
    s.screenshot("other-program-in-front")
    pre.check_running()
    post.check_running()


kxaccept.main(scenario, window_manager="openbox")
