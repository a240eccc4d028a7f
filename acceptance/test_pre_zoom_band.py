#!/usr/bin/python3
# pre's zoom by band as a user drags it: a rectangle with a middle line drawn in the drawing
# window, its two regions recognised in the region window, which (the views linked, as they are
# at the start) shows them as large as the drawing window did. Then Zoom > Zoom in and a band
# swept quickly around the regions and held still a moment before the button is let go: the
# regions fill the window, whole and centred, as large as the band allows. (The release used to
# count as a click and zoom one step in at the band's corner, leaving the regions small and cut
# off at the top left.)
import time

import kxaccept
from kxaccept import check, wait_until

NO_MATERIAL = (220, 220, 220)  # the fill of the regions without a material
MARGIN = 12  # pixels of the band around the regions
SLACK = 6  # pixels: region outlines, key point marks and rounding
HOLD = 0.5  # seconds the hand rests at the band's corner, past the band's 200 ms delay


def fill_box(image):
    """The bounding box (x0, y0, x1, y1) of the regions' brush, or None."""
    w, h, rgb = image
    want = bytes(NO_MATERIAL)
    xs, ys = [], []
    for y in range(h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        cols = [x for x in range(w) if row[x * 3:x * 3 + 3] == want]
        if cols:
            xs += (cols[0], cols[-1])
            ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def settled_box(s, area):
    """The regions' box once two grabs in a row agree (a repaint may still be due)."""
    last = [None]

    def same():
        box = fill_box(s.pixels(s.extents(area)))
        if box is not None and box == last[0]:
            return box
        last[0] = box
        return None
    return wait_until("the regions to settle", same)


def draw_rectangle(s, frame):
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    # Off the window's centre and of another shape than the window.
    left, right, top, bottom = x + w * 2 // 10, x + w * 5 // 10, y + h * 5 // 10, y + h * 7 // 10
    for px, py in ((left, bottom), (right, bottom), (right, top), (left, top), (left, bottom)):
        s.click_at(px, py)
    s.key("Escape")
    s.click_at(left, (top + bottom) // 2)
    s.click_at(right, (top + bottom) // 2)
    s.key("Escape")
    return right - left, bottom - top


def sweep_and_hold(s, start, end, steps=8):
    """The left button pressed at `start`, moved quickly to `end`, held there and let go."""
    gen = s.atspi.Registry.generateMouseEvent
    gen(*start, "abs")
    gen(*start, "b1p")
    for k in range(1, steps + 1):
        gen(start[0] + (end[0] - start[0]) * k // steps,
            start[1] + (end[1] - start[1]) * k // steps, "abs")
    time.sleep(HOLD)  # the user's hand at rest, not a wait for pre
    gen(*end, "b1r")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    drawn = draw_rectangle(s, frame)

    s.menu(frame, "作成(&C)", "解析域(&S)")
    area = s.find(frame, name="解析域指定", role=kxaccept.DRAWING_ROLES)
    s.menu(frame, "解析域(&R)", "閉領域をすべて認識(&A)")
    x, y, w, h = s.extents(area)
    x0, y0, x1, y1 = settled_box(s, area)
    s.screenshot("regions-before")
    print(f"the regions lie at {(x0, y0, x1, y1)} in the {w} x {h} window", flush=True)
    check(abs(x1 - x0 - drawn[0]) <= SLACK and abs(y1 - y0 - drawn[1]) <= SLACK,
          f"the region window shows the regions {x1 - x0} x {y1 - y0} pixels large, drawn "
          f"{drawn[0]} x {drawn[1]} in the drawing window")

    band = (x0 - MARGIN, y0 - MARGIN, x1 + MARGIN, y1 + MARGIN)
    check(band[0] > 0 and band[1] > 0 and band[2] < w - 1 and band[3] < h - 1,
          f"the band {band} around the regions does not fit the window {w} x {h}")
    s.menu(frame, "ズーム(&Z)", "拡大(&L)")
    wait_until("the Zoom menu to close", lambda: not s._popup_item(frame, "拡大(&L)"))
    sweep_and_hold(s, (x + band[0], y + band[1]), (x + band[2], y + band[3]))
    s.key("Escape")
    pre.check_running("zooming to the band")

    zoom = min(w / (band[2] - band[0]), h / (band[3] - band[1]))
    wait_until("the window zoomed",
               lambda: (lambda b: b and b[2] - b[0] > (x1 - x0) * zoom * 0.9)(
                   fill_box(s.pixels(s.extents(area)))))
    z0, zy0, z1, zy1 = settled_box(s, area)
    s.screenshot("regions-zoomed")
    print(f"zoomed, the regions lie at {(z0, zy0, z1, zy1)}", flush=True)
    check(z0 > 0 and zy0 > 0 and z1 < w - 1 and zy1 < h - 1,
          f"the zoomed regions {(z0, zy0, z1, zy1)} are not whole in the window {w} x {h}")
    check(abs((z0 + z1) / 2 - w / 2) <= SLACK and abs((zy0 + zy1) / 2 - h / 2) <= SLACK,
          f"the zoomed regions {(z0, zy0, z1, zy1)} are not centred in the window {w} x {h}")
    grown = max((z1 - z0) / (x1 - x0), (zy1 - zy0) / (y1 - y0))
    check(grown >= zoom * 0.95,
          f"the regions grew {grown:.2f} times, the band allows {zoom:.2f}")
    pre.check_running()
    pre.stop()


kxaccept.main(scenario)
