#!/usr/bin/python3
# A mirror copy whose points land on a line joins that line: the range (10, 0)-(0, 0)-(0, 10)-
# (10, 10) mirrored about the vertical axis x = 11 puts its ends onto the line (12, -2)-(12, 12),
# which is cut there. A click inside the copy in the region window then recognises the rectangle
# the copy and the line's middle piece close: the saved file holds it with its four segments, and
# it is painted.
import re

import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -4.0, 24.0, 14.0)  # the world range both windows show: x0, y0, x1, y1
NO_MATERIAL = b"\xdc\xdc\xdc"  # a region without a material


def polyline(s, view, points):
    for p in points:
        s.click_at(*view.at(*p))
    s.key("Escape")


def command(s, frame, popup, item):
    """A menu command; done when its menu has closed (a click before that would only close it)."""
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def draw(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    s.palette_aside(frame, view.area)
    s.choose_tool(frame, "線分")
    polyline(s, view, [(10, 0), (0, 0), (0, 10), (10, 10)])  # the range
    polyline(s, view, [(12, -2), (12, 12)])  # where the copy lands
    s.choose_tool(frame, "範囲選択")
    s.drag(view.at(-1, -1), view.at(11, 11))
    s.choose_tool(frame, "軸対称コピー", stays_checked=False)
    s.click_at(*view.at(11, -3))
    dlg = pre.window(name="対称軸確認", role="dialog")
    radio = s.find(dlg, "radio button", "鉛直対称軸(&V)")
    s.click(radio)
    wait_until("the vertical axis chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the confirmation to close", lambda: not s.showing(dlg))
    s.answer_box(pre, "はい(Y)", text="この対称軸でコピーしますか?")
    wait_until("the copy painted", lambda: view.solid((22, 1), (22, 9)))
    s.screenshot("mirror-onto-line")


def regions(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    command(s, frame, "解析域(&R)", "クリックによる認識(&C)")
    s.click_at(*view.at(17, 5))
    inside = (*view.at(14, 8), 10, 10)
    wait_until("the copy's rectangle painted as a region",
               lambda: s.pixels(inside)[2].count(NO_MATERIAL) > 20)
    s.screenshot("mirror-region")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    draw(s, pre, frame)
    regions(s, pre, frame)
    saved = s.path("mirrored.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)

    keys = kxaccept.key_points(dump)
    check(len(keys) == 10, f"{len(keys)} key points saved, not 10: {keys}")
    ends = kxaccept.step_segment_ends(dump, 1)
    for y in (0, 10):
        found = [i + 1 for i, (px, py) in enumerate(keys) if abs(px - 12) < 0.3 and abs(py - y) < 0.3]
        check(len(found) == 1, f"no single key point at (12, {y}): {keys}")
        at = [e for e in ends if found[0] in e]
        # Both pieces of the line and the copy's segment.
        check(len(at) == 3, f"the line is not cut where the copy lands at (12, {y}): {at}")
    loops = re.findall(r"region \d+: .* loops (\[.*)$", dump, re.M)
    check(len(loops) == 1, f"not one region saved: {loops}")
    sides = [len(l.split()) for l in re.findall(r"\[([^\]]*)\]", loops[0])]
    check(sum(sides) == 4, f"the region has sides of {sides} segments, not four in all")
    pre.check_running()


kxaccept.main(scenario)
