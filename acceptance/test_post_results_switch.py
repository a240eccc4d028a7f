#!/usr/bin/python3
# Post on the analysed two-step excavation example with a section, the value sheet and a contour
# value tag, switched to strains and back and on to step 2 as a user does: nothing on screen or in
# a copy keeps the values shown before. The section's graph maximum (図 → 最大値の設定) is a
# strain after the switch; after the step, which keeps the maximum, its curve stands off the
# line by step 2's sigma_y (postdump's at the nodes on it); the value sheet closes with the switch and 数値複写 then copies strains;
# the tag of step 1 is in the copy of step 1's contour picture and not in step 2's.
import re

import kxaccept
from kxaccept import check, table_cells, wait_until

# The contour lines' colours, first levels (red, green, blue).
LINE_COLOURS = [bytes(c) for c in ((0, 0, 255), (255, 0, 0), (255, 0, 255), (0, 255, 0),
                                   (0, 255, 255), (255, 255, 0))]
CURVE = bytes((255, 255, 0))  # colour entry 19: the section's curve
GRAPH_HEIGHT = 171            # pixels of the graph's maximum value off the line
# A tag is written "%lf": six decimals (the legend's values have three).
TAG = re.compile(r">\s*(-?\d+\.\d{6})\s*<")


def graph_maximum(s, post, frame):
    """The section's graph maximum, its window active."""
    s.menu(frame, "表示(&V)", "断面上(&S)")
    return kxaccept.shown_scale(s, post, frame, "最大値の設定(&X)...")


def copied_picture(s, frame, label, before=None):
    """The SVG copy of the active window (another than `before`)."""
    s.menu(frame, "編集(&E)", "図のコピー(&C)")

    def read():
        if "image/svg+xml" not in s.clipboard_targets():
            return None
        svg = open(s.clipboard("image/svg+xml", s.path(f"{label}.svg")), encoding="utf-8").read()
        return svg if svg != before else None
    return wait_until(f"the copy of {label} on the clipboard", read)


def line_pixel(s, window, avoid):
    """A screen point on a contour line inside the window, outside the legend's box."""
    x, y, w, h = s.extents(window)
    ax, ay, aw, ah = avoid
    pw, ph, rgb = s.pixels((x, y, w, h))
    for py in range(ph // 5, ph * 4 // 5):
        for px in range(pw // 5, pw * 4 // 5):
            i = 3 * (py * pw + px)
            if rgb[i:i + 3] in LINE_COLOURS and not (
                    ax <= x + px < ax + aw and ay <= y + py < ay + ah):
                return x + px, y + py
    raise kxaccept.Failure("no contour line in the contour window")


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    step2 = kxaccept.postdump_nodes(model, 2)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)

    # A vertical section through the middle (x = 5) for sigma_y.
    s.menu(frame, "表示(&V)", "断面上(&S)")
    section = s.find(frame, name="断面上", role=kxaccept.DRAWING_ROLES)
    wait_until("the section window at a usable size", lambda: s.extents(section)[3] >= 150)
    s.menu(frame, "図(&G)", "σy(&Y)")
    s.menu(frame, "図(&G)", "鉛直断面(&V)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "鉛直断面(&V)") is None)
    x, y, w, h = s.extents(section)
    s.atspi.Registry.generateMouseEvent(x + w // 3, y + h // 2, "abs")
    line_x = w // 2
    s.click_at(x + line_x, y + h // 2)
    # The curve over the ground's whole depth: its rows give the depth of each picture row.
    rows = wait_until("the section's curve", lambda: (lambda r: r if len(r) > 50 else None)(
        kxaccept.colour_rows(s.pixels(s.extents(section)), CURVE)))
    top, bottom = min(rows), max(rows)
    stresses = graph_maximum(s, post, frame)
    print("step 1 stresses' maximum:", stresses, "curve rows", top, "to", bottom)
    check(stresses > 100, f"no sigma_y of the ground's weight: {stresses}")

    # The value sheet at every Gauss point.
    values = kxaccept.open_values_window(s, frame)
    vx, vy, vw, vh = s.extents(values)
    s.menu(frame, "図(&G)", "応力(&S)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "応力(&S)") is None)
    s.drag((vx + 4, vy + 4), (vx + vw - 4, vy + vh - 4))
    sheet = post.window(name="ｻﾝﾌﾟﾘﾝｸﾞ点での値", role=("dialog", "frame", "window"))
    page = s.find(sheet, "table", "直応力")
    wait_until("the Gauss points on the sheet", lambda: table_cells(page) or None)
    s.screenshot("sheet-stresses")

    # Strains: the sheet with the stresses closes, and 数値複写 copies strains.
    s.menu(frame, "表示(&V)", "ひずみ(&E)")
    wait_until("the stresses' sheet closed", lambda: not s.showing(sheet))
    s.menu(frame, "図(&G)", "数値複写(&N)")
    wait_until("text on the clipboard", lambda: "UTF8_STRING" in s.clipboard_targets() or None)
    copied = open(s.clipboard("UTF8_STRING", s.path("strains.txt")), encoding="utf-8",
                  newline="").read()
    lines = [l for l in copied.split("\r\n") if l]
    print("copied after the switch:", lines[:3])
    check("εx" in lines[0] and "σx" not in lines[0], f"the copy's titles are {lines[0]!r}")
    copied_values = [float(f) for l in lines[1:] for f in l.split(",")[3:] if f.strip()]
    check(copied_values and all(abs(v) < 1 for v in copied_values),
          f"the copy holds stresses, not strains: {copied_values}")

    # The section's graph with its window: strains now.
    strains = graph_maximum(s, post, frame)
    print("step 1 strains' maximum:", strains)
    check(0 < strains < 1, f"the section's graph still shows stresses: {strains}")
    s.screenshot("section-strains")

    # Stresses again, a tag on a contour line of step 1: in the copy of the picture.
    s.menu(frame, "表示(&V)", "応力(&S)")
    s.menu(frame, "表示(&V)", "ｺﾝﾀｰ(&C)")
    contour = s.find(frame, name="ｺﾝﾀｰ", role=kxaccept.DRAWING_ROLES)
    wait_until("the contour window at a usable size", lambda: s.extents(contour)[3] >= 150)
    legend = s.find(contour, name="凡例", role=kxaccept.DRAWING_ROLES)
    s.click_at(*line_pixel(s, contour, s.extents(legend)))
    first = copied_picture(s, frame, "step1")
    tags = TAG.findall(first)
    print("tags of step 1:", tags)
    check(len(tags) == 1, f"the copy of step 1's picture shows the tags {tags}")
    s.screenshot("contour-tag-step-1")

    # Step 2: no tag of step 1 in its picture, and the section lists step 2's stresses.
    s.menu(frame, "表示(&V)", "次のステップ(&N)")
    left = TAG.findall(copied_picture(s, frame, "step2", before=first))
    s.screenshot("contour-step-2")
    check(not left, f"the copy of step 2's picture shows step 1's tags {left}")
    # The maximum stays as a step changes; the curve shows step 2's sigma_y against it at the
    # nodes on the line (the ground above y = 5 dug away).
    maximum = graph_maximum(s, post, frame)
    on_line = {ny: v["syy"] for (nx, ny), v in step2.items() if abs(nx - 5.0) < 1e-6}
    check(on_line, "no node on the line x = 5")
    step2_rows = wait_until("step 2's curve", lambda: (
        lambda r: r if r and min(r) > top + (bottom - top) // 4 else None)(
            kxaccept.colour_rows(s.pixels(s.extents(section)), CURVE)))
    s.screenshot("section-step-2")
    print("step 2: maximum", maximum, "postdump's sigma_y on the line", on_line)
    for ny, syy in on_line.items():
        row = round(bottom - ny / 10.0 * (bottom - top))
        near = [r for r in step2_rows if abs(r - row) <= 2]
        check(near, f"no curve at the depth y = {ny} (row {row})")
        off = line_x - step2_rows[min(near, key=lambda r: abs(r - row))]
        expected = abs(syy) / maximum * GRAPH_HEIGHT
        print(f"  y = {ny}: {off:.1f} pixels off the line, sigma_y {syy} gives {expected:.1f}")
        check(abs(off - expected) <= 3,
              f"the curve stands {off} pixels off at y = {ny}, step 2's sigma_y {syy} {expected}")
    post.check_running()


kxaccept.main(scenario)
