#!/usr/bin/python3
# pre's drawing-mode sheet, opened from the Settings menu: its line page set to drawing from a
# guide line and taken with OK. The segment tool then takes two clicks as a guide line and asks
# for a length and an angle: the saved segment starts at the first click and stands at right
# angles to the clicks, where the ordinary mode would have joined the two clicks.
import kxaccept
from kxaccept import check, wait_until

LENGTH = 30.0


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)

    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", "線分入力"))
    guided = s.find(sheet, "radio button", "線基準使用モード (&J)")
    s.click(guided)
    wait_until("the guide-line mode chosen",
               lambda: s.has_state(guided, s.atspi.STATE_CHECKED))
    s.click(s.find(sheet, "push button", "OK"))
    wait_until("the sheet to close", lambda: not s.showing(sheet))

    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    first, second = (x + w * 3 // 10, y + h * 6 // 10), (x + w * 6 // 10, y + h * 6 // 10)
    s.click_at(*first)
    s.click_at(*second)  # the guide line, left to right
    ask = pre.window(name="基準座標入力", role="dialog")
    s.replace_text(s.find(ask, "text", "線分長度(&L)"), f"{LENGTH:g}")
    s.replace_text(s.find(ask, "text", "相対傾角(&A)"), "90")
    s.click(s.find(ask, "push button", "OK"))
    wait_until("the length question to close", lambda: not s.showing(ask))
    s.key("Escape")
    s.screenshot("guided-segment")

    saved = s.path("guided.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    segments = kxaccept.step_segment_ends(dump, 1)
    check(len(keys) == 2 and segments == [(1, 2)],
          f"{len(keys)} key points and segments {segments} saved, not one segment 1-2")
    (x1, y1), (x2, y2) = keys
    # 90 degrees counter-clockwise from a guide line drawn to the right: straight up.
    check(abs(x2 - x1) < 1e-3 and abs((y2 - y1) - LENGTH) < 1e-3,
          f"the segment runs from {keys[0]} to {keys[1]}, not {LENGTH:g} straight up")
    pre.check_running()


kxaccept.main(scenario)
