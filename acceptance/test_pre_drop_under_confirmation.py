#!/usr/bin/python3
# A model dragged from another program onto pre's frame while the confirmation screen covers a new,
# unnamed model: the screen goes first (the menu bar is back), then the model opens as it would
# without it, its stored view in every step window: each of the five windows, read in its own
# 表示範囲の指定, shows it at the scale the drawing window showed it when pre started on it.
# Evidence: the title, the menu bar, the view range dialogs' values and the drawings' widths,
# screenshots.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

STEPS = (("作図(&D)", "作図"), ("解析域(&S)", "解析域指定"), ("境界(&P)", "拘束指定"),
         ("荷重(&L)", "荷重指定"), ("調整(&C)", "調整指定"))
CANCEL = ("キャンセル", "Cancel")


def scale_of(s, pre, frame, item, title):
    """The scale of a step window: the width of its drawing over the world width it shows."""
    s.menu(frame, "作成(&C)", item)
    area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
    _, _, width, _ = kxaccept.wait_settled(f"the {title} window at rest", lambda: s.extents(area))
    s.menu(frame, "ズーム(&Z)", "表示範囲の指定(&P)...")
    dlg = pre.window(name="表示範囲の指定", role="dialog")
    fields = [f for f in s.find_all(dlg, "text") if s.extents(f)[2] > 0]
    check(len(fields) == 4, f"{len(fields)} fields in the view range dialog")
    x0, x1 = float(s.text_of(fields[0])), float(s.text_of(fields[1]))
    s.click([b for b in s.find_all(dlg, "push button") if b.name in CANCEL][0])
    wait_until("the view range dialog to close", lambda: not s.showing(dlg))
    return width / (x1 - x0)


def scenario(s):
    dropped = s.path("dropped.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), dropped)
    pre = s.start("pre", dropped)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "dropped -" in frame.name)
    stored = scale_of(s, pre, frame, *STEPS[0])
    print(f"the stored view at scale {stored:.2f}")

    # A new model, zoomed in twice, under the confirmation screen.
    s.menu(frame, "ファイル(&F)", "新規作成(&N)")
    wait_until("a new model in the title", lambda: "dropped -" not in frame.name)
    s.menu(frame, "ズーム(&Z)", "拡大(&L)")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    for _ in range(2):
        s.click(area)
    s.menu(frame, "ズーム(&Z)", "拡大(&L)")
    s.menu(frame, "作成(&C)", "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    wait_until("the menu bar gone", lambda: not s.find_all(frame, "menu bar"))

    source = s.start("file_drag_source", dropped)
    label = source.window(name="file_drag_source")
    cx, cy = s.centre(conf)
    kxaccept.held_drag(s, s.centre(label), (cx, cy))
    wait_until("the dropped model in the title", lambda: "dropped -" in frame.name)
    wait_until("the confirmation screen gone", lambda: not s.showing(conf))
    check(s.find_all(frame, "menu bar"), "the menu bar is not back after the drop")
    s.screenshot("dropped")
    for item, title in STEPS:
        scale = scale_of(s, pre, frame, item, title)
        print(f"{title}: scale {scale:.2f}")
        check(abs(scale / stored - 1) < 0.02,
              f"after the drop the {title} window shows the model at scale {scale:.2f}, "
              f"stored {stored:.2f}")
    s.screenshot("divisions-after")
    pre.check_running()


kxaccept.main(scenario)
