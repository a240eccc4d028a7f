#!/usr/bin/python3
# Under pre's end-point edit (点の修正) a double click on a key point opens the coordinate dialog
# preset with where the point stands; the typed values move it, which the saved file shows. A
# typed position on another key point is refused: the status bar says so and the file keeps the
# point where it was.
import kxaccept
from kxaccept import check, wait_until

REFUSED = "無効な座標あるいは円弧とつながっているので、対応する端点は移動できません。"
RANGE = (0, 0, 100, 100)  # the world shown in the drawing window


def near(p, q, tol=0.6):
    return abs(p[0] - q[0]) < tol and abs(p[1] - q[1]) < tol


def point_near(points, q):
    hits = [p for p in points if near(p, q)]
    check(len(hits) == 1, f"no one key point near {q}: {points}")
    return hits[0]


def edit_by_double_click(s, pre, view, at, x, y):
    s.double_click_at(*view.at(*at))
    dlg = pre.window(name="座標入力", role="dialog")
    fields = [s.find(dlg, "text", "Ｘ座標値(X)"), s.find(dlg, "text", "Ｙ座標値(Y)")]
    preset = (float(s.text_of(fields[0])), float(s.text_of(fields[1])))
    check(near(preset, at, 0.01), f"the dialog is preset with {preset}, not the point {at}")
    s.screenshot(f"dialog-{x:g}-{y:g}")
    for f, value in zip(fields, (x, y)):
        s.replace_text(f, repr(value))
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dlg))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    s.choose_tool(frame, "線分")
    for a, b in (((20, 50), (60, 50)), ((20, 20), (60, 20))):
        s.click_at(*view.at(*a))
        s.click_at(*view.at(*b))
        s.key("Escape")
    drawn = s.saved_key_points(pre, frame, "drawn.pmxl")
    check(len(drawn) == 4, f"drawn {drawn}")
    upper_left = point_near(drawn, (20, 50))
    lower_right = point_near(drawn, (60, 20))

    s.choose_tool(frame, "点の修正")
    edit_by_double_click(s, pre, view, upper_left, 30.0, 70.0)
    moved = s.saved_key_points(pre, frame, "moved.pmxl")
    check(sorted(moved) == sorted([p for p in drawn if p != upper_left] + [(30.0, 70.0)]),
          f"after the edit {moved}, not {upper_left} moved to (30, 70)")

    # Onto the lower line's right end: refused, told in the status bar.
    edit_by_double_click(s, pre, view, (30.0, 70.0), *lower_right)
    wait_until("the refusal in the status bar", lambda: any(
        l.name == REFUSED for l in s.find_all(frame, "label", showing=False)))
    pane = next(l for l in s.find_all(frame, "label", showing=False) if l.name == REFUSED)
    kxaccept.check_text_drawn(s, pane, "refused")
    after = s.saved_key_points(pre, frame, "after.pmxl")
    check(after == moved, f"the refused edit changed the key points: {moved} -> {after}")
    pre.check_running()


kxaccept.main(scenario)
