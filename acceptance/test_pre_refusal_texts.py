#!/usr/bin/python3
# Refusals in pre's drawing window are read where the user looks: after each refused input the
# refusal's text stands in the prompt pane of the status bar (drawn, on the screenshot), and
# some three seconds later the prompt is back. A table of refusals: an end point dropped on
# another key point, a double-clicked end point typed onto another key point, and a mirror copy
# whose axis runs through the range. The saved file shows that none of them changed the model.
import time

import kxaccept
from kxaccept import check, wait_until

DROP_ONTO_POINT = "既存の端点･セグメントの上には移動できません。"
TYPED_END_POINT = "無効な座標あるいは円弧とつながっているので、対応する端点は移動できません。"
MIRROR_AXIS = "選択されるセグメントがないか、対称軸は範囲以内にあるか、対称コピーできません。"
FLASH = 3.0  # seconds a refusal's text stands


def prompt_panes(s, frame):
    """The first pane of each status bar: the prompt pane is one of them. Found once, so that
    a text that stands three seconds is read every poll, however busy the machine."""
    panes = []
    for bar in s.find_all(frame, "status bar"):
        labels = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
        panes += [l for l in labels if l is not None and l.getRoleName() == "label"][:1]
    check(panes, "pre shows no status bar")
    return panes


def rest(s, point):
    """The hand resting on `point` a little over the edit's 400 ms before it clicks."""
    kxaccept._tremble(s.atspi.Registry.generateMouseEvent, point, 0.6)


# Each refusal prepares its input and returns the last action, which the text follows.
def drop_onto_point(s, pre, frame, p):
    s.choose_tool(frame, "点の修正")
    s.click_at(*p["A"])
    rest(s, p["C"])
    return lambda: s.click_at(*p["C"])


def typed_onto_point(s, pre, frame, p):
    s.choose_tool(frame, "点の修正")
    s.double_click_at(*p["A"])
    dlg = pre.window(name="座標入力", role="dialog")
    s.replace_text(s.find(dlg, "text", "Ｘ座標値(X)"), f"{p['world C'][0]:g}")
    s.replace_text(s.find(dlg, "text", "Ｙ座標値(Y)"), f"{p['world C'][1]:g}")
    return lambda: s.click(s.find(dlg, "push button", "OK"))


def mirror_axis_in_range(s, pre, frame, p):
    s.choose_tool(frame, "範囲選択")
    (ax, ay), (bx, by) = p["A"], p["B"]
    s.drag((ax - 15, ay - 15), (bx + 15, by + 15))
    s.choose_tool(frame, "軸対称コピー", stays_checked=False)
    s.click_at((ax + bx) // 2, ay)  # the axis through the middle of the range
    ok = s.find(pre.window(role="dialog"), "push button", "OK")
    return lambda: s.click(ok)


REFUSALS = [
    ("end point dropped on another key point", drop_onto_point, DROP_ONTO_POINT),
    ("end point typed onto another key point", typed_onto_point, TYPED_END_POINT),
    ("mirror axis inside the range", mirror_axis_in_range, MIRROR_AXIS),
]


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    p = {"A": (x + w * 3 // 10, y + h * 4 // 10), "B": (x + w * 6 // 10, y + h * 4 // 10),
         "C": (x + w * 3 // 10, y + h * 7 // 10), "D": (x + w * 6 // 10, y + h * 7 // 10)}
    s.choose_tool(frame, "線分")
    for a, b in (("A", "B"), ("C", "D")):
        s.click_at(*p[a])
        s.click_at(*p[b])
        s.key("Escape")
    drawn = s.saved_key_points(pre, frame, "drawn.pmxl")
    check(len(drawn) == 4, f"{len(drawn)} key points drawn, not 4")
    # C is the lower left point: the least y, then the least x.
    p["world C"] = min(drawn, key=lambda q: (q[1], q[0]))

    panes = prompt_panes(s, frame)

    def pane_with(text):
        return next((l for l in panes if l.name == text), None)

    for name, refuse, text in REFUSALS:
        act = refuse(s, pre, frame, p)
        refused = time.monotonic()
        act()
        pane = wait_until(f"{name}: the refusal in the status bar", lambda: pane_with(text))
        kxaccept.check_text_drawn(s, pane, "refused-" + name.replace(" ", "-"))
        wait_until(f"{name}: the prompt back", lambda: not pane_with(text), timeout=FLASH + 5)
        shown = time.monotonic() - refused
        check(shown >= FLASH - 0.6, f"{name}: the refusal stood {shown:.1f} s, not {FLASH} s")
        check(s.text_of(pane) not in ("", text), f"{name}: the pane shows {s.text_of(pane)!r}")
        s.key("Escape")

    after = s.saved_key_points(pre, frame, "after.pmxl")
    check(after == drawn, f"the refusals changed the key points: {drawn} -> {after}")
    pre.check_running()


kxaccept.main(scenario)
