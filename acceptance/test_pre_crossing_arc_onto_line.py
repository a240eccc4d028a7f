#!/usr/bin/python3
# A crossing arc whose ends land on a line outside the range joins that line: drawn by its chord
# from (15, 0) to (5, 0) on the line (0, 0)-(10, 0)-(20, 0) and a centre below it, over the top
# across the range line (10, 0)-(10, 12). The saved file holds the line cut at both ends: each end
# joins both pieces of the line and a piece of the arc.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -6.0, 22.0, 14.0)  # the world range the window shows: x0, y0, x1, y1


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


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    draw(s, pre, frame)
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
    pre.check_running()


kxaccept.main(scenario)
