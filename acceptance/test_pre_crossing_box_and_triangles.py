#!/usr/bin/python3
# A crossing box whose first corner lands on a line outside the range cuts that line there: the
# saved line (0, 0)-(20, 10) is two segments meeting at (10, 5). In the region window a band
# around a triangle makes a region of three sides and an empty fourth, with no new key point,
# and a click inside another triangle makes nothing: the saved file holds the drawn key points
# only and one region, and only the first triangle is painted as a region.
import re

import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 32.0, 22.0)  # the world range both windows show: x0, y0, x1, y1
NO_MATERIAL = b"\xdc\xdc\xdc"  # a region without a material
FIRST = ((0, 14), (8, 14), (0, 20))  # the triangle taken by a band
SECOND = ((12, 14), (20, 14), (12, 20))  # the triangle clicked inside


def polyline(s, view, points):
    for p in points:
        s.click_at(*view.at(*p))
    s.key("Escape")


def draw(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    s.palette_aside(frame, view.area)  # the first triangle lies under it
    s.choose_tool(frame, "線分")
    polyline(s, view, [(0, 0), (20, 10)])  # outside the range
    polyline(s, view, [(25, 0), (25, 15)])  # the range
    polyline(s, view, FIRST + FIRST[:1])
    polyline(s, view, SECOND + SECOND[:1])
    s.choose_tool(frame, "範囲選択")
    s.drag(view.at(24, -1), view.at(26, 16))
    s.choose_tool(frame, "交ＢＯＸ", stays_checked=False)
    s.click_at(*view.at(10, 5))  # on the line outside the range
    s.click_at(*view.at(15, 8))
    wait_until("the box painted", lambda: view.solid((10, 8), (15, 8)))
    s.screenshot("crossing-box")


def command(s, frame, popup, item):
    """A menu command; done when its menu has closed (a click before that would only close it)."""
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def regions(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    command(s, frame, "解析域(&R)", "ドラッグによる認識(&D)")
    s.drag(view.at(-1, 13), view.at(9, 21))
    command(s, frame, "解析域(&R)", "クリックによる認識(&C)")
    s.click_at(*view.at(14, 15.5))
    first = (*view.at(1, 19), 10, 10)  # inside the first triangle, near its corner (0, 20)
    wait_until("the first triangle painted as a region",
               lambda: s.pixels(first)[2].count(NO_MATERIAL) > 20)
    second = (*view.at(13, 19), 10, 10)
    shot = kxaccept.image_file(s.screenshot("triangles"))
    check(NO_MATERIAL not in kxaccept.colours_of(kxaccept.crop_box(shot, second)),
          "the clicked triangle is painted as a region")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    draw(s, pre, frame)
    regions(s, pre, frame)
    saved = s.path("crossed.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)

    keys = kxaccept.key_points(dump)
    # The two lines, four corners and the two triangles' six points: nothing more.
    check(len(keys) == 14, f"{len(keys)} key points saved, not 14: {keys}")
    cut = [i + 1 for i, (x, y) in enumerate(keys) if abs(x - 10) < 0.3 and abs(y - 5) < 0.3]
    check(len(cut) == 1, f"no single key point at the corner (10, 5): {keys}")
    ends = kxaccept.step_segment_ends(dump, 1)
    at_corner = [e for e in ends if cut[0] in e]
    others = sorted(keys[(b if a == cut[0] else a) - 1] for a, b in at_corner)

    def joins(x, y):
        return any(abs(px - x) < 0.3 and abs(py - y) < 0.3 for px, py in others)

    # Both pieces of the line and two sides of the box.
    check(len(others) == 4 and joins(0, 0) and joins(20, 10),
          f"the line is not cut at the corner: the corner joins {others}")

    loops = re.findall(r"region \d+: .* loops (\[.*)$", dump, re.M)
    check(len(loops) >= 1, "no region saved")
    check(len(set(loops)) == 1, f"more than one region saved: {loops}")
    sides = [len(l.split()) for l in re.findall(r"\[([^\]]*)\]", loops[0])]
    check(sides == [1, 1, 1, 0], f"the triangle's region has sides of {sides} segments")
    pre.check_running()


kxaccept.main(scenario)
