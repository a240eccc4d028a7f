#!/usr/bin/python3
# Post's section window on the analysed excavation example before digging: a vertical section
# laid across the ground with the mouse gives a curve over the model of sigma_y, the weight of
# the ground above (17 per unit depth, 10 deep): the curve stands off the line in proportion to
# the depth, the deepest point 171 pixels off, and the graph's maximum (図 → 最大値の設定) is
# the weight of the whole depth and postdump's sigma_y at the bottom.
import kxaccept
from kxaccept import check, wait_until

UNIT_WEIGHT, HEIGHT = 17.0, 10.0
CURVE = bytes((255, 255, 0))  # colour entry 19: the curve drawn over its wider shadow
GRAPH_HEIGHT = 171            # pixels of the graph's maximum value off the line


def curve_rows(image):
    return kxaccept.colour_rows(image, CURVE)


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    nodes = kxaccept.postdump_nodes(model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "表示(&V)", "断面上(&S)")
    section = s.find(frame, name="断面上", role=kxaccept.DRAWING_ROLES)
    wait_until("the section window at a usable size", lambda: s.extents(section)[3] >= 150)
    box = s.extents(section)
    before = s.pixels(box)

    s.menu(frame, "図(&G)", "σy(&Y)")
    s.menu(frame, "図(&G)", "鉛直断面(&V)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "鉛直断面(&V)") is None)
    x, y, w, h = box
    # The model is fitted centred: the middle of the window is near x = 5. The line follows
    # the mouse across the window, and a click lays it.
    s.atspi.Registry.generateMouseEvent(x + w // 3, y + h // 2, "abs")
    line_x = w // 2
    s.click_at(x + line_x, y + h // 2)
    drawn = wait_until("the section's curve drawn",
                       lambda: (lambda p: p if len(curve_rows(p)) > 50 else None)(s.pixels(box)))
    s.screenshot("section")
    check(kxaccept.count_changed(drawn, before) > 300, "no curve over the model")

    # The curve: from the line at the ground's top to 171 pixels left of it (a compression) at
    # the bottom, straight between, as sigma_y grows with the depth.
    rows = curve_rows(drawn)
    top, bottom = min(rows), max(rows)
    off = {r: line_x - cx for r, cx in rows.items()}
    print(f"curve rows {top} to {bottom}; off the line {off[top]:.1f} at the top, "
          f"{off[bottom]:.1f} at the bottom")
    check(abs(off[top]) <= 3, f"the curve stands {off[top]} pixels off the line at the top")
    check(abs(off[bottom] - GRAPH_HEIGHT) <= 3,
          f"the deepest point stands {off[bottom]} pixels off the line, not {GRAPH_HEIGHT}")
    worst = max(abs(o - GRAPH_HEIGHT * (r - top) / (bottom - top)) for r, o in off.items())
    check(worst <= 3, f"the curve leaves the straight line of the weight by {worst} pixels")

    # The value drawn 171 pixels off: the weight of the whole depth, and sigma_y at the bottom's
    # nodes as postdump reads them (the same across the ground at one depth).
    maximum = kxaccept.shown_scale(s, post, frame, "最大値の設定(&X)...")
    bottom_values = [v["syy"] for (nx, ny), v in nodes.items() if abs(ny) < 1e-6]
    print("graph maximum:", maximum, "sigma_y at the bottom:", bottom_values)
    check(abs(maximum - UNIT_WEIGHT * HEIGHT) <= 0.01 * UNIT_WEIGHT * HEIGHT,
          f"the graph's maximum {maximum}, the weight above the bottom {UNIT_WEIGHT * HEIGHT}")
    for v in bottom_values:
        check(abs(maximum - abs(v)) <= 1e-3 * abs(v),
              f"the graph's maximum {maximum}, postdump's sigma_y at the bottom {v}")
    post.check_running()


kxaccept.main(scenario)
