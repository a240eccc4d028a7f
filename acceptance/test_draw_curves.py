#!/usr/bin/python3
# Curves in pre's drawing window from the tool palette: an arc by two clicks and a centre click, a
# circle and an ellipse by clicks, a circle whose centre and radius are typed through the
# right-button numeric input, and an ellipse typed into the ellipse dialog. The saved file holds
# them as circle and ellipse arcs, and opened again it saves the same.
import kxaccept
from kxaccept import check, wait_until

DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    s.click(tool)
    wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def numeric_input(s, pre, area_point, title):
    """Numeric input, the first item of the right-button menu, chosen by keys as the menu opens
    at a point of the drawing; returns its dialog."""
    s.click_at(*area_point, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    return pre.window(name=title, role="dialog")


def fill(s, dlg, values):
    for label, value in values:
        s.replace_text(s.find(dlg, "text", label), value)
    s.click(s.find(dlg, "push button", "OK"))
    wait_until(f"the dialog {dlg.name} to close", lambda: not s.showing(dlg))


def drawing_mode(s, pre, frame, page, choice):
    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", page))
    radio = s.find(sheet, "radio button", choice)
    s.click(radio)
    wait_until(f"{choice} chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    return sheet


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)

    def at(fx, fy):
        return (x + int(w * fx), y + int(h * fy))

    # An arc: the chord from right to left, then the centre below it; the arc runs
    # counter-clockwise from the first point to the second, over the top.
    choose(s, frame, "円弧")
    s.click_at(*at(0.35, 0.35))
    s.click_at(*at(0.15, 0.35))
    s.click_at(*at(0.25, 0.45))
    s.screenshot("arc")

    # A circle: centre, then a point on it.
    choose(s, frame, "円")
    s.click_at(*at(0.6, 0.3))
    s.click_at(*at(0.7, 0.3))

    # An ellipse in the box of two clicks.
    choose(s, frame, "楕円")
    s.click_at(*at(0.1, 0.6))
    s.click_at(*at(0.4, 0.8))
    s.screenshot("ellipse")

    # A circle typed: the centre as a point, then the radius.
    choose(s, frame, "円")
    xy = numeric_input(s, pre, at(0.7, 0.7), "座標入力")
    fill(s, xy, [("Ｘ座標値(&X)", "0"), ("Ｙ座標値(&Y)", "0")])
    radius = numeric_input(s, pre, at(0.7, 0.7), "増分入力")
    fill(s, radius, [("円の半径(&V)", "5")])

    # An ellipse typed into the dialog of the ellipse tool's dialog mode: a quarter.
    sheet = drawing_mode(s, pre, frame, "楕円入力", "ダイアログモード (&4)")
    s.screenshot("drawing-mode-sheet")
    s.click(s.find(sheet, "push button", "OK"))
    wait_until("the sheet to close", lambda: not s.showing(sheet))
    choose(s, frame, "楕円")
    s.click_at(*at(0.8, 0.8))
    ask = pre.window(name="楕円極座標入力", role="dialog")
    # Not a number (a lone minus sign): the dialog stays and says so.
    s.replace_text(s.find(ask, "text", "縦横軸長倍率(&R)"), "-")
    s.click(s.find(ask, "push button", "OK"))
    s.answer_box(pre, "OK", "縦横軸長倍率: 数値を入力してください。", role="alert")
    check(s.showing(ask), "the ellipse dialog closed on a ratio that is no number")
    fill(s, ask, [("円心座標Ｘ(&X)", "10"), ("Ｙ(&Y)", "10"), ("横軸座標Ｘ(&x)", "18"),
                  ("Ｙ(&y)", "10"), ("縦横軸長倍率(&R)", "0.5"), ("開始角度(&S)", "0"),
                  ("終了角度(&E)", "90")])
    s.screenshot("curves")

    saved = s.path("curves.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    curves = kxaccept.step_curves(dump, 1)
    circles = [c for c in curves if c[1] == "circle"]
    ellipses = [c for c in curves if c[1] == "ellipse"]
    # 1 arc, 4 quarters of the clicked circle, 4 of the typed one; 4 + 1 elliptic arcs.
    check(len(circles) == 9, f"{len(circles)} circular arcs saved, not 9")
    check(len(ellipses) == 5, f"{len(ellipses)} elliptic arcs saved, not 5")
    typed = [c for c in circles if (c[2], c[3]) == (0.0, 0.0)]
    check(len(typed) == 4, f"the typed circle about (0, 0) has {len(typed)} quarters, not 4")
    quarter = [c for c in ellipses if (c[2], c[3]) == (10.0, 10.0)]
    check(len(quarter) == 1, f"{len(quarter)} typed elliptic arcs about (10, 10), not 1")
    keys = kxaccept.key_points(dump)
    check(len(keys) == 2 + 4 + 4 + 4 + 2, f"{len(keys)} key points saved, not 16")
    check(any(abs(kx - 18) < 1e-4 and abs(ky - 10) < 1e-4 for kx, ky in keys),
          "the typed elliptic arc does not start at (18, 10)")

    # Opened again, the file saves the same.
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(pre, saved)
    wait_until("the model in pre's title", lambda: "curves -" in frame.name)
    again = s.path("again.pmxl")
    s.save_model_as(pre, frame, again)
    a = kxaccept.model_part(dump)
    b = kxaccept.model_part(kxaccept.run_tool("pmxldump", again))
    check(a == b, "the reopened curves save differently:\n" + kxaccept.first_difference(a, b))
    pre.check_running()


kxaccept.main(scenario)
