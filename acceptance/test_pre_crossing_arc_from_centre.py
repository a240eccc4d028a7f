#!/usr/bin/python3
# The crossing arc in the arc mode "centre and two ends": with a line selected as the range, the
# first click is the centre below the line, the second the first end, and the mouse goes over
# the top to the second end. The arc crosses the line twice and both are cut there: the saved
# file holds the two ends of each, the two crossings and the point halving the arc's middle
# piece.
import kxaccept
from kxaccept import check, wait_until


def choose(s, frame, name, stays_checked=True):
    tool = s.tool_button(frame, name)
    wait_until(f"the {name} button enabled", lambda: s.has_state(tool, s.atspi.STATE_ENABLED))
    s.click(tool)
    if stays_checked:
        wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def arc_mode(s, pre, frame, choice):
    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", "円弧入力"))
    radio = s.find(sheet, "radio button", choice)
    s.click(radio)
    wait_until(f"{choice} chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.click(s.find(sheet, "push button", "OK"))
    wait_until("the sheet to close", lambda: not s.showing(sheet))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)

    def at(fx, fy):
        return (x + int(w * fx), y + int(h * fy))

    choose(s, frame, "線分")
    s.click_at(*at(0.3, 0.5))
    s.click_at(*at(0.7, 0.5))
    s.key("Escape")
    choose(s, frame, "範囲選択")
    # From the lower right: the palette floats over the upper left corner.
    s.drag((x + w - 5, y + h - 5), (x + 5, y + 5))

    arc_mode(s, pre, frame, "中心2端点モード (&R)")
    choose(s, frame, "交円弧", stays_checked=False)
    s.click_at(*at(0.5, 0.55))  # the centre
    s.click_at(*at(0.6, 0.55))  # the first end
    for p in (at(0.57, 0.48), at(0.5, 0.45), at(0.43, 0.48), at(0.4, 0.55)):
        s.move_to(*p)
    s.click_at(*at(0.4, 0.55))

    saved = s.path("crossed.pmxl")
    s.save_model_as(pre, frame, saved)
    s.screenshot("crossing-arc-from-centre")
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    check(len(keys) == 7, f"{len(keys)} key points saved, not 7: {keys}")
    circles = [c for c in kxaccept.step_curves(dump, 1) if c[1] == "circle"]
    check(len(circles) >= 1, "no circular arc saved")
    pre.check_running()


kxaccept.main(scenario)
