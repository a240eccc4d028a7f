#!/usr/bin/python3
# Arcs typed in pre's drawing window. With the arc page of the drawing-mode sheet set to "two
# angles and a centre", a click with the arc tool asks for centre, radius and both angles; set to
# "guide line, radius and rotation angle", two clicks pick the guide line and the dialog asks for
# the arc's radius and its sweep. A value that is no number (a lone minus sign) keeps the dialog
# open. The saved
# file holds both arcs about their centres, with their ends at the typed radius.
import math

import kxaccept
from kxaccept import check, wait_until


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    s.click(tool)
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

    def at(fx, fy):
        return (x + int(w * fx), y + int(h * fy))

    # Two angles and a centre: a quarter of radius 5 about (0, 0), from 0 to 90 degrees.
    arc_mode(s, pre, frame, "2角中心モード (&K)")
    choose(s, frame, "円弧")
    s.click_at(*at(0.5, 0.5))
    ask = pre.window(name="円弧極座標入力", role="dialog")
    s.replace_text(s.find(ask, "text", "円弧の半径(&R)"), "-")
    s.click(s.find(ask, "push button", "OK"))
    s.answer_box(pre, "OK", "円弧の半径: 数値を入力してください。", role="alert")
    check(s.showing(ask), "the arc dialog closed on a radius that is no number")
    fill(s, ask, [("円心座標Ｘ(&X)", "0"), ("円心座標Ｙ(&Y)", "0"), ("円弧の半径(&R)", "5"),
                  ("開始角度(&S)", "0"), ("終了角度(&E)", "90")])

    # Guide line, radius and rotation angle: the guide line by two clicks, then radius 3 and a
    # sweep of 90 degrees about its first point.
    arc_mode(s, pre, frame, "基準線、半径、回転角モード (&L)")
    choose(s, frame, "円弧")
    s.click_at(*at(0.25, 0.75))
    s.click_at(*at(0.4, 0.75))
    ask = pre.window(name="基準座標入力", role="dialog")
    fill(s, ask, [("円弧半径(&V)", "3"), ("相対傾角(&A)", "90")])
    s.screenshot("typed-arcs")

    saved = s.path("arcs.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    circles = [c for c in kxaccept.step_curves(dump, 1) if c[1] == "circle"]
    check(len(circles) == 2, f"{len(circles)} circular arcs saved, not 2")
    check(any((c[2], c[3]) == (0.0, 0.0) for c in circles), "no arc about the typed centre (0, 0)")
    keys = kxaccept.key_points(dump)
    check(len(keys) == 4, f"{len(keys)} key points saved, not 4")
    check(any(abs(kx - 5) < 1e-4 and abs(ky) < 1e-4 for kx, ky in keys),
          "the typed arc does not start at (5, 0)")
    check(any(abs(kx) < 1e-4 and abs(ky - 5) < 1e-4 for kx, ky in keys),
          "the typed arc does not end at (0, 5)")
    # The guide-line arc: both ends 3 from its centre.
    other = [c for c in circles if (c[2], c[3]) != (0.0, 0.0)]
    check(len(other) == 1, "no arc about the guide line's first point")
    cx, cy = other[0][2], other[0][3]
    ends = [k for k in keys if abs(math.hypot(k[0] - cx, k[1] - cy) - 3) < 1e-3]
    check(len(ends) == 2, f"{len(ends)} key points at radius 3 from the guide line's start, not 2")
    pre.check_running()


kxaccept.main(scenario)
