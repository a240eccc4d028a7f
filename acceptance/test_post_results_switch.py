#!/usr/bin/python3
# Post on the analysed two-step excavation example with the section's table, the value sheet and
# a contour value tag, switched to strains and back and on to step 2 as a user does: nothing on
# screen or in a copy keeps the values shown before. The section's table lists strains after the
# switch and step 2's stresses (postdump's at the nodes on its line) after the step; the value
# sheet closes with the switch and 数値複写 then copies strains; the tag of step 1 is in the copy
# of step 1's contour picture and not in step 2's.
import re

import kxaccept
from kxaccept import check, table_cells, wait_until

# The contour lines' colours, first levels (red, green, blue).
LINE_COLOURS = [bytes(c) for c in ((0, 0, 255), (255, 0, 0), (255, 0, 255), (0, 255, 0),
                                   (0, 255, 255), (255, 255, 0))]
# A tag is written "%lf": six decimals (the legend's values have three).
TAG = re.compile(r">\s*(-?\d+\.\d{6})\s*<")


def section_rows(s, post):
    """The section's table once it shows, as (x, y, value) rows."""
    table = s.find(post.window(name="断面上", role=("dialog", "frame", "window")), "table")
    rows = wait_until("the samples in the section's table", lambda: table_cells(table) or None)
    return [(float(r[1]), float(r[2]), float(r[3])) for r in rows]


def values_at_nodes(rows, nodes, x):
    """For every node on the vertical line at x: the table's value at its depth and postdump's
    sigma_y there."""
    pairs = []
    for (nx, ny), values in nodes.items():
        if abs(nx - x) > 1e-6:
            continue
        hits = [v for (_, sy, v) in rows if abs(sy - ny) < 1e-4]
        check(len(hits) == 1, f"no sample at the depth of the node at ({nx}, {ny}): {rows}")
        pairs.append((hits[0], values["syy"]))
    check(pairs, f"no node on the line x = {x}")
    return pairs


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

    # A vertical section through the middle (x = 5) for sigma_y, with its table.
    s.menu(frame, "表示(&V)", "断面上(&S)")
    section = s.find(frame, name="断面上", role=kxaccept.DRAWING_ROLES)
    wait_until("the section window at a usable size", lambda: s.extents(section)[3] >= 150)
    s.menu(frame, "図(&G)", "σy(&Y)")
    s.menu(frame, "図(&G)", "鉛直断面(&V)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "鉛直断面(&V)") is None)
    x, y, w, h = s.extents(section)
    s.atspi.Registry.generateMouseEvent(x + w // 3, y + h // 2, "abs")
    s.click_at(x + w // 2, y + h // 2)
    s.menu(frame, "図(&G)", "数値表(&T)")
    stresses = section_rows(s, post)
    print("step 1 stresses:", stresses)
    check(min(v for _, _, v in stresses) < -100, f"no sigma_y of the ground's weight: {stresses}")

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

    # The section's table with its window: strains now.
    s.menu(frame, "表示(&V)", "断面上(&S)")
    strains = section_rows(s, post)
    print("step 1 strains:", strains)
    check(len(strains) == len(stresses) and all(abs(v) < 1 for _, _, v in strains),
          f"the section's table still lists stresses: {strains}")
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
    s.menu(frame, "表示(&V)", "断面上(&S)")
    rows = wait_until("step 2's samples in the section's table",
                      lambda: (lambda r: r if r != stresses else None)(section_rows(s, post)))
    print("step 2 stresses:", rows)
    for shown, expected in values_at_nodes(rows, step2, 5.0):
        check(abs(shown - expected) <= 1e-4 * max(1.0, abs(expected)),
              f"the section's table gives {shown}, postdump's step 2 {expected}")
    s.screenshot("section-step-2")
    post.check_running()


kxaccept.main(scenario)
