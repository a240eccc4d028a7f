#!/usr/bin/python3
# The step windows arranged from the Window menu, and pre started again after each arrangement:
# cascade (menu), tile one above another (menu) and tile side by side (Shift+F5). Arranged, each
# window holds a large share of the frame's workspace; at the next start, with the windows no
# longer maximised, every step window stands at a large default rectangle: the drawing window's
# client area is a large part of the frame, and the floating palette covers only a small part of
# it. The screenshots show the arranged windows and each start after them.
import kxaccept
from kxaccept import check

SHIFT_KEYCODE = 50  # Shift_L of the X server's keyboard
F5_KEYCODE = 71


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    w = min(ax + aw, bx + bw) - max(ax, bx)
    h = min(ay + ah, by + bh) - max(ay, by)
    return max(0, w) * max(0, h)


def drawing_area(s, frame):
    return s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)


def check_drawing_window(s, frame, when):
    """The drawing window's client area is a large part of the frame, and the palette floating
    over it covers little of it."""
    area = drawing_area(s, frame)
    ax, ay, aw, ah = kxaccept.wait_settled("the drawing window at rest", lambda: s.extents(area))
    _, _, fw, fh = s.extents(frame)
    check(aw * 3 > fw and ah * 3 > fh,
          f"{when}: the drawing's client area is {aw} x {ah} in a frame of {fw} x {fh}")
    palette = s.find(frame.getApplication(), name="ツールパレット表示")
    covered = overlap((ax, ay, aw, ah), s.extents(palette))
    check(covered * 4 < aw * ah,
          f"{when}: the palette covers {covered} of the drawing's {aw * ah} pixels")


def arrange_and_restart(s, pre, arrange, label):
    frame = pre.window(role="frame")
    arrange(frame)
    area = drawing_area(s, frame)
    _, _, aw, ah = kxaccept.wait_settled("the arranged windows at rest", lambda: s.extents(area))
    _, _, fw, fh = s.extents(frame)
    check(aw * 4 > fw and ah * 4 > fh,
          f"{label}: the arranged drawing window is {aw} x {ah} in a frame of {fw} x {fh}")
    s.screenshot(label)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode} after {label}")

    pre = s.start("pre")
    frame = pre.window(role="frame")
    check_drawing_window(s, frame, f"the start after {label}")
    s.screenshot(f"start-after-{label}")
    return pre


def scenario(s):
    pre = s.start("pre")
    pre = arrange_and_restart(
        s, pre, lambda frame: s.menu(frame, "ウィンドウ(&W)", "重ねて表示(&C)"), "cascade")
    pre = arrange_and_restart(
        s, pre, lambda frame: s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)"), "tile")

    def side_by_side(frame):
        s.click(drawing_area(s, frame))
        reg = s.atspi.Registry
        reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_PRESS)
        reg.generateKeyboardEvent(F5_KEYCODE, None, s.atspi.KEY_PRESSRELEASE)
        reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_RELEASE)
    pre = arrange_and_restart(s, pre, side_by_side, "side-by-side")
    pre.check_running()


kxaccept.main(scenario)
