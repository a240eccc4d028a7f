#!/usr/bin/python3
# The material dialog of pre's analysis menu shows the regions by material in the active step
# window while it is open: on the excavation's ground (two regions with their materials) the
# drawing window, which draws no regions of its own, fills them with the materials' colours (as
# the region window paints them) while the dialog stands, and shows them no more once it closed.
# Evidence: the pixels of the drawing window around the dialog, screenshots.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)  # the world both windows show: x0, y0, x1, y1
PLAIN = {(255, 255, 255), (0, 0, 0)}


def colours(image):
    w, h, rgb = image
    counts = {}
    for i in range(0, len(rgb), 3):
        c = tuple(rgb[i:i + 3])
        counts[c] = counts.get(c, 0) + 1
    return counts


def count_outside(s, box, cover, wanted):
    """Pixels of the wanted colours in the screen box, those under the `cover` box left out."""
    x0, y0, w, h = box
    cx, cy, cw, ch = cover
    _, _, rgb = s.pixels(box)
    n = 0
    for j in range(h):
        for i in range(w):
            if cx <= x0 + i < cx + cw and cy <= y0 + j < cy + ch:
                continue
            k = (j * w + i) * 3
            n += tuple(rgb[k:k + 3]) in wanted
    return n


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()
    regions = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    painted = wait_until("the regions painted", lambda: (lambda c: c if sum(
        n for col, n in c.items() if col not in PLAIN) > 5000 else None)(
            colours(s.pixels(regions.box))))
    # The materials' colours: those filling large parts of the region window.
    materials = {c for c, n in painted.items() if c not in PLAIN and n > 1000}
    check(materials, f"no material colour in the region window: {painted}")
    s.screenshot("region-window")

    drawing = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    nothing = (0, 0, 0, 0)
    before = count_outside(s, drawing.box, nothing, materials)
    check(before < 200, f"{before} pixels of the materials' colours in the drawing window")

    s.menu(frame, "解析(&A)", "材料値(&M)...")
    dialog = pre.window(name="材料値の設定", role="dialog")
    cover = s.extents(dialog)
    during = wait_until("the regions by material in the drawing window", lambda: (
        lambda n: n if n > 3000 else None)(count_outside(s, drawing.box, cover, materials)))
    s.screenshot("material-dialog-open")
    s.key("Escape")
    wait_until("the material dialog to close", lambda: not s.showing(dialog))
    after = wait_until("the drawing window as before", lambda: (
        lambda n: n + 1 if n < 200 else None)(count_outside(s, drawing.box, nothing, materials)))
    s.screenshot("material-dialog-closed")
    check(during > 10 * after, f"{during} pixels while open, {after - 1} after")
    pre.check_running()


kxaccept.main(scenario)
