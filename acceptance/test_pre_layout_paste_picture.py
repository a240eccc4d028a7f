#!/usr/bin/python3
# pre's page layout: a picture of the drawing window copied with 複写 and pasted with the paste
# tool by a drag over a frame twice as wide takes that frame: the pasted model is drawn twice
# as large, centred in the dragged frame (not at the copied picture's size in its corner).
import os

import kxaccept
from kxaccept import check, wait_until

WHITE = b"\xff\xff\xff"
DOTS = b"\xc0\xc0\xc0"  # an object's outline on the screen


def ink_box(s, box):
    """The bounding box (screen pixels) of what is drawn inside `box` besides the paper and the
    objects' dotted outlines."""
    x0, y0, w, h = box
    pw, ph, rgb = s.pixels(box)
    xs, ys = [], []
    for j in range(ph):
        row = rgb[3 * pw * j:3 * pw * (j + 1)]
        for i in range(pw):
            c = row[3 * i:3 * i + 3]
            if c != WHITE and c != DOTS and min(c) < 0xA0:
                xs.append(i)
                ys.append(j)
    if not xs:
        return None
    return x0 + min(xs), y0 + min(ys), x0 + max(xs), y0 + max(ys)


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    point = lambda fx, fy: kxaccept.page_point(s, canvas, fx, fy)  # noqa: E731

    # A picture of the drawing window, 0.2 of the canvas wide, copied.
    s.click(s.find(frame, "check box", "作図"))
    first = (point(0.2, 0.12), point(0.4, 0.27))
    kxaccept.held_drag(s, *first)
    copy = s.find(frame, "push button", "複写")
    wait_until("複写 usable", lambda: s.has_state(copy, s.atspi.STATE_ENABLED))
    s.click(copy)

    # Pasted by a drag over a frame twice as wide and twice as high.
    paste = s.find(frame, "check box", "貼り付け")
    wait_until("the paste tool usable", lambda: s.has_state(paste, s.atspi.STATE_ENABLED))
    s.click(paste)
    second = (point(0.3, 0.45), point(0.7, 0.75))
    kxaccept.held_drag(s, *second)
    # A click on empty paper takes the selection off, so that only the drawings show.
    s.click_at(*point(0.85, 0.92))
    print(f"pasted: {s.screenshot('pasted')}")

    def inside(frame_points):
        (x0, y0), (x1, y1) = frame_points
        return x0 + 3, y0 + 3, x1 - x0 - 6, y1 - y0 - 6

    a = wait_until("the copied picture drawn", lambda: ink_box(s, inside(first)))
    b = wait_until("the pasted picture drawn", lambda: ink_box(s, inside(second)))
    wa, wb = a[2] - a[0], b[2] - b[0]
    print(f"copied picture's model {a} ({wa} wide); pasted {b} ({wb} wide)")
    check(1.7 < wb / max(1, wa) < 2.3, f"the pasted model is {wb} wide, the copied {wa}")
    (x0, y0), (x1, y1) = second
    cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
    check(abs(cx - (x0 + x1) / 2) < 0.1 * (x1 - x0) and abs(cy - (y0 + y1) / 2) < 0.1 * (y1 - y0),
          f"the pasted model's centre {cx, cy} is not the dragged frame's {second}")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    pre.check_running()


kxaccept.main(scenario)
