#!/usr/bin/python3
# pre's confirmation screen leaves the step windows' views as the user left them: on the excavation
# example the region window is zoomed four times (a quarter of its range typed into
# 表示範囲の指定), then 作成 → 確認 shows the model at that scale about the same point, and after
# 戻る every step window, read in its own 表示範囲の指定 (the range it shows over its width), shows the
# model at the zoomed scale, the region window first and last.
# Evidence: the view range dialogs' values and the drawings' widths, screenshots.
import os

import kxaccept
from kxaccept import check, wait_until

STEPS = (("解析域(&S)", "解析域指定"), ("作図(&D)", "作図"), ("境界(&P)", "拘束指定"),
         ("荷重(&L)", "荷重指定"), ("調整(&C)", "調整指定"), ("解析域(&S)", "解析域指定"))
CANCEL = ("キャンセル", "Cancel")


def view_range(s, pre, frame):
    """The active window's view range dialog, its four fields and their values (x0, x1, y0, y1)."""
    s.menu(frame, "ズーム(&Z)", "表示範囲の指定(&P)...")
    dlg = pre.window(name="表示範囲の指定", role="dialog")
    fields = [f for f in s.find_all(dlg, "text") if s.extents(f)[2] > 0]
    check(len(fields) == 4, f"{len(fields)} fields in the view range dialog")
    return dlg, fields, [float(s.text_of(f)) for f in fields]


def close(s, dlg, names):
    buttons = [b for b in s.find_all(dlg, "push button") if b.name in names]
    check(buttons, f"no button {names} in the view range dialog")
    s.click(buttons[0])
    wait_until("the view range dialog to close", lambda: not s.showing(dlg))


def scale_of(s, pre, frame, item, title):
    """The scale of a step window: the width of its drawing over the world width it shows."""
    s.menu(frame, "作成(&C)", item)
    area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
    _, _, width, _ = kxaccept.wait_settled(f"the {title} window at rest", lambda: s.extents(area))
    dlg, _, (x0, x1, _, _) = view_range(s, pre, frame)
    close(s, dlg, CANCEL)
    return width / (x1 - x0)


def scenario(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    fitted = scale_of(s, pre, frame, *STEPS[0])

    # A quarter of the range about its middle: four times the scale.
    dlg, fields, (x0, x1, y0, y1) = view_range(s, pre, frame)
    cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 8, (y1 - y0) / 8
    for field, value in zip(fields, (cx - rx, cx + rx, cy - ry, cy + ry)):
        s.replace_text(field, f"{value:.4f}")
    close(s, dlg, ("OK",))
    zoomed = scale_of(s, pre, frame, *STEPS[0])
    print(f"the region window at scale {fitted:.2f}, zoomed to {zoomed:.2f}")
    check(abs(zoomed / fitted - 4) < 0.1, f"the region window zoomed {zoomed / fitted:.2f} times")
    s.screenshot("regions-zoomed")

    s.menu(frame, "作成(&C)", "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    s.screenshot("confirmation")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation screen gone", lambda: not s.showing(conf))

    for item, title in STEPS:
        scale = scale_of(s, pre, frame, item, title)
        print(f"{title}: scale {scale:.2f}")
        check(abs(scale / zoomed - 1) < 0.02,
              f"after 確認 the {title} window shows the model at scale {scale:.2f}, "
              f"{zoomed:.2f} before")
    s.screenshot("regions-after")
    pre.check_running()


kxaccept.main(scenario)
