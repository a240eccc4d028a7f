#!/usr/bin/python3
# An open shows the model at the view it was saved with. The excavation example (written by
# make_examples, which has no window) opens with the whole model in the drawing window, filling
# it. Zoomed in, changed and saved under another name, it opens in a new pre at that zoom, drawn
# where it was drawn before. Evidence: the key point marks on the screen and the view record of
# the saved file's dump.
import os
import re

import kxaccept
from kxaccept import check, wait_until

SLACK = 2  # pixels: the marks are drawn about rounded points
ZOOMED = (-5.0, 2.0, 5.0, 8.0)  # the world the zoomed drawing window shows: x0, y0, x1, y1


def open_model(s, path, title):
    pre = s.start("pre", path)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: f"{title} -" in frame.name)
    drawing = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    return pre, frame, drawing


def settled_box(s, drawing):
    """The key points' box once two looks in a row agree (a repaint may still be due)."""
    last = [None]

    def same():
        box = kxaccept.key_point_box(s, drawing)
        if box == last[0]:
            return box
        last[0] = box
        return None
    return wait_until("the drawing to settle", same)


def stored_view(path):
    """The view record (origin x, origin y, ..., scale) of a saved one-step model."""
    views = re.findall(r"^\s*view: (.+)$", kxaccept.run_tool("pmxldump", path), re.M)
    check(views, f"no view record in {path}")
    return views[-1].split()


def near(a, b):
    return all(abs(p - q) <= SLACK for p, q in zip(a, b))


def scenario(s):
    example = os.path.join(s.examples(), "excavation.pmxl")
    pre, frame, drawing = open_model(s, example, "excavation")
    area = s.extents(drawing)
    box = settled_box(s, drawing)
    s.screenshot("example-opened")
    ax, ay, aw, ah = area
    x, y, w, h = box
    check(ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah,
          f"the model {box} is not whole in the drawing window {area}")
    check(w > aw // 2 or h > ah // 2,
          f"the model {box} is small in the drawing window {area}: it is not fitted")

    # Zoomed onto the middle of the model's left side by the view range dialog, a line drawn
    # beside the model (a change: the view is saved with the changed model), saved under another
    # name.
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", ZOOMED)
    check(view.scale > 1.5 * h / 10, f"the range {ZOOMED} is no zoom into the model {box}")
    s.choose_tool(frame, "線分")
    s.click_at(*view.at(-4, 3))
    s.click_at(*view.at(-4, 7))
    s.key("Escape")
    zoomed_box = settled_box(s, drawing)
    s.screenshot("zoomed")
    zoomed = s.path("zoomed.pmxl")
    s.save_model_as(pre, frame, zoomed)
    saved_view = stored_view(zoomed)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # Opened again: the same zoom, the model where it was drawn.
    pre, frame, drawing = open_model(s, zoomed, "zoomed")
    check(s.extents(drawing) == area,
          f"the drawing window is at {s.extents(drawing)}, not at {area} as before")
    reopened_box = settled_box(s, drawing)
    s.screenshot("reopened")
    check(near(reopened_box, zoomed_box),
          f"the reopened model is drawn at {reopened_box}, not at {zoomed_box} as it was saved")
    shown_scale = float(saved_view[-1])
    check(abs(shown_scale - view.scale) <= view.scale * 0.01,
          f"the saved scale {shown_scale} is not the zoomed window's {view.scale:.3f}")
    pre.check_running()


kxaccept.main(scenario)
