#!/usr/bin/python3
# The coordinate dialog of the right-button numeric input, answered wrongly as a user might:
# letters typed never reach a field; a lone minus sign left in one, OK shows a box naming the
# field and what is wrong, and the dialog stays open on that field; a value beyond the bound of a
# typed number is refused the same way; mended values make a line's first point, and its second
# is typed as well. The dialog opens at the cursor, on the screen. Evidence: the fields' texts,
# the boxes' texts, the saved file's key points, a screenshot of the box over the dialog.
import kxaccept
from kxaccept import check, wait_until

DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item
SCREEN = (1280, 1024)  # the harness's Xvfb screen


def refused(s, pre, dlg, label, value, said):
    s.replace_text(s.find(dlg, "text", label), value)
    s.click(s.find(dlg, "push button", "OK"))
    box = pre.window(role="alert")
    wait_until(f"the box saying {said!r}", lambda: any(
        s.text_of(l) == said for l in s.find_all(box, "label")))
    check(box.name == "座標入力", f"the box's caption is {box.name!r}")
    return box


def open_dialog(s, pre, at):
    s.click_at(*at, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    return pre.window(name="座標入力", role="dialog")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    at = (x + w - 20, y + h - 20)  # near the drawing's lower right corner
    dlg = open_dialog(s, pre, at)
    dx, dy, dw, dh = s.extents(dlg)
    check(dx <= at[0] <= dx + dw and dy <= at[1] <= dy + dh,
          f"the dialog at {(dx, dy, dw, dh)} is not at the cursor {at}")
    sw, sh = SCREEN
    check(dx >= 0 and dy >= 0 and dx + dw <= sw and dy + dh <= sh,
          f"the dialog at {(dx, dy, dw, dh)} is not wholly on the {sw}x{sh} screen")

    # Letters between digits: only the digits come in.
    y_field = s.find(dlg, "text", "Ｙ座標値(Y)")
    s.replace_text(y_field, "1")
    s.type_text("ab2")
    wait_until("the digit after the letters", lambda: s.text_of(y_field) == "12")

    box = refused(s, pre, dlg, "Ｘ座標値(X)", "-", "Ｘ座標値: 数値を入力してください。")
    s.screenshot("lone-sign-refused")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    check(s.showing(dlg), "the dialog closed after a lone minus sign")
    x_field = s.find(dlg, "text", "Ｘ座標値(X)")
    wait_until("the focus on the X field",
               lambda: s.has_state(x_field, s.atspi.STATE_FOCUSED))

    s.replace_text(x_field, "30")
    box = refused(s, pre, dlg, "Ｙ座標値(Y)", "2e7",
                  "Ｙ座標値: 絶対値が 10000000 以下の数値を入力してください。")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    check(s.showing(dlg), "the dialog closed after a value beyond the bound")

    s.replace_text(s.find(dlg, "text", "Ｙ座標値(Y)"), "20")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dlg))
    dlg = open_dialog(s, pre, (x + w // 2, y + h // 2))
    s.replace_text(s.find(dlg, "text", "Ｘ座標値(X)"), "60")
    s.replace_text(s.find(dlg, "text", "Ｙ座標値(Y)"), "20")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the second dialog to close", lambda: not s.showing(dlg))
    s.key("Escape")
    path = s.path("typed.pmxl")
    s.save_model_as(pre, frame, path)
    points = kxaccept.key_points(kxaccept.run_tool("pmxldump", path))
    check(len(points) == 2, f"{len(points)} key points saved, not 2: {points}")
    for (px, py), (ex, ey) in zip(sorted(points), [(30, 20), (60, 20)]):
        check(abs(px - ex) < 1e-4 and abs(py - ey) < 1e-4,
              f"a line end is at ({px}, {py}), not ({ex}, {ey})")
    pre.check_running()


kxaccept.main(scenario)
