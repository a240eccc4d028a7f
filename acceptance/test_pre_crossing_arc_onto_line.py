#!/usr/bin/python3
# A crossing arc whose ends land on a line outside the range joins that line: drawn by its chord
# from (15, 0) to (5, 0) on the line (0, 0)-(10, 0)-(20, 0) and a centre below it, over the top
# across the range line (10, 0)-(10, 12). The line is cut at both ends, so a band around the
# left of the half disc in the region window recognises the region the line, the range line and
# the arc close there: it is painted, and the saved file holds it with its three segments and
# each end of the arc joining both pieces of the line and a piece of the arc.
import re

import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -6.0, 22.0, 14.0)  # the world range both windows show: x0, y0, x1, y1
NO_MATERIAL = b"\xdc\xdc\xdc"  # a region without a material


def polyline(s, view, points):
    for p in points:
        s.click_at(*view.at(*p))
    s.key("Escape")


def draw(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    s.palette_aside(frame, view.area)
    s.choose_tool(frame, "線分")
    polyline(s, view, [(0, 0), (10, 0), (20, 0)])  # outside the range
    polyline(s, view, [(10, 0), (10, 12)])  # the range
    s.choose_tool(frame, "範囲選択")
    s.drag(view.at(9, -1), view.at(11, 13))
    s.choose_tool(frame, "交円弧", stays_checked=False)
    s.click_at(*view.at(15, 0))  # the chord's ends on the line
    s.click_at(*view.at(5, 0))
    s.move_to(*view.at(10, -2))  # the centre below the line: the arc goes over the top
    s.click_at(*view.at(10, -2))
    wait_until("the arc painted", lambda: view.solid((9.5, 3.38), (10.5, 3.38)))
    s.screenshot("crossing-arc-onto-line")


def regions(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    s.menu(frame, "解析域(&R)", "ドラッグによる認識(&D)")
    wait_until("the menu to close", lambda: not s._popup_item(frame, "ドラッグによる認識(&D)"))
    s.drag(view.at(4, -1), view.at(10.6, 4))
    inside = (*view.at(7, 1.5), 10, 10)
    wait_until("the left of the half disc painted as a region",
               lambda: s.pixels(inside)[2].count(NO_MATERIAL) > 20)
    s.screenshot("crossing-arc-region")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    draw(s, pre, frame)
    regions(s, pre, frame)
    saved = s.path("crossed.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)

    keys = kxaccept.key_points(dump)
    ends = kxaccept.step_segment_ends(dump, 1)

    def point(x, y):
        found = [i + 1 for i, (px, py) in enumerate(keys) if abs(px - x) < 0.3 and abs(py - y) < 0.3]
        check(len(found) == 1, f"no single key point at ({x}, {y}): {keys}")
        return found[0]

    for x in (5, 15):
        k = point(x, 0)
        at = [e for e in ends if k in e]
        # Both pieces of the line and one piece of the arc.
        check(len(at) == 3, f"the line is not cut at the arc's end ({x}, 0): it joins {at}")
    loops = re.findall(r"region \d+: .* loops (\[.*)$", dump, re.M)
    check(len(loops) == 1, f"not one region saved: {loops}")
    sides = [len(l.split()) for l in re.findall(r"\[([^\]]*)\]", loops[0])]
    # The line's piece (5, 0)-(10, 0), the range line's lower piece and the arc's left piece.
    check(sum(sides) == 3, f"the region has sides of {sides} segments, not three in all")
    pre.check_running()


kxaccept.main(scenario)
