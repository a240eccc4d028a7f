#!/usr/bin/python3
# An end point joined to three arcs cannot be moved: picked with the end-point modification tool
# (here by its typed coordinates), pre beeps and shows a notice with the point's coordinates;
# after OK the model is as it was. The arcs are typed in the two-angle arc mode.
import kxaccept
from kxaccept import check, wait_until

DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    s.click(tool)
    wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def fill(s, dlg, values):
    for label, value in values:
        s.replace_text(s.find(dlg, "text", label), value)
    s.click(s.find(dlg, "push button", "OK"))
    wait_until(f"the dialog {dlg.name} to close", lambda: not s.showing(dlg))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    middle = (x + w // 2, y + h // 2)

    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", "円弧入力"))
    radio = s.find(sheet, "radio button", "2角中心モード (&K)")
    s.click(radio)
    wait_until("the two-angle mode chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.click(s.find(sheet, "push button", "OK"))
    wait_until("the sheet to close", lambda: not s.showing(sheet))

    # Three arcs about three centres, each with an end at (5, 0).
    choose(s, frame, "円弧")
    for cx, cy, start, end in (("0", "0", "0", "90"), ("10", "0", "90", "180"),
                               ("5", "-5", "90", "180")):
        s.click_at(*middle)
        ask = pre.window(name="円弧極座標入力", role="dialog")
        fill(s, ask, [("円心座標Ｘ(&X)", cx), ("円心座標Ｙ(&Y)", cy), ("円弧の半径(&R)", "5"),
                      ("開始角度(&S)", start), ("終了角度(&E)", end)])
    before = s.path("before.pmxl")
    s.save_model_as(pre, frame, before)
    dump = kxaccept.run_tool("pmxldump", before)
    check(len(kxaccept.key_points(dump)) == 4, "the three arcs do not share their point (5, 0)")

    # The shared point picked by typing it: refused with the notice.
    choose(s, frame, "点の修正")
    s.click_at(*middle, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    fill(s, pre.window(name="座標入力", role="dialog"), [("Ｘ座標値(&X)", "5"), ("Ｙ座標値(&Y)", "0")])
    notice = pre.window(name="お知らせ", role="dialog")
    texts = [s.text_of(l) for l in s.find_all(notice, "label")]
    check("5.000" in texts and "0.000" in texts, f"the notice shows {texts}, not 5.000 and 0.000")
    s.screenshot("notice")
    s.click(s.find(notice, "push button", "OK"))
    wait_until("the notice to close", lambda: not s.showing(notice))

    after = s.path("after.pmxl")
    s.save_model_as(pre, frame, after)
    a = kxaccept.model_part(dump)
    b = kxaccept.model_part(kxaccept.run_tool("pmxldump", after))
    check(a == b, "the refused pick changed the model:\n" + kxaccept.first_difference(a, b))
    pre.check_running()


kxaccept.main(scenario)
