#!/usr/bin/python3
# Geometry on the clipboard that another program damaged (a count that does not match its size)
# is refused by pre's paste with a message box, and the drawing keeps what it had.
import struct

import kxaccept
from kxaccept import check, wait_until

GEOMETRY = "application/x-pre-drawing-geometry"
EDIT = "編集(&E)"


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    s.click_at(x + w * 3 // 10, y + h // 2)
    s.click_at(x + w * 6 // 10, y + h // 2)
    s.key("Escape")

    # Header: two free points announced, one given.
    damaged = s.path("damaged.bin")
    with open(damaged, "wb") as f:
        f.write(struct.pack("<4h", 10, 5, 2, 0) + struct.pack("<2f", 1.0, 2.0))
    s.set_clipboard(GEOMETRY, damaged)
    item = "貼り付け(&P)"
    s.menu_when_enabled(frame, EDIT, item)
    said = s.answer_box(pre, "OK", text="クリップボードの図形データが壊れているか大きすぎるため、貼り付けできません。")
    check("壊れて" in said, f"the box said {said!r}")
    # No paste is pending.
    prompts = [l.name for l in s.find_all(frame, "label", showing=False)]
    check("切り取ったデータを貼り付ける" not in prompts, "the paste waits for its click")

    saved = s.path("kept.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.step_count(dump, 1, "KeyPoint")
    segments = kxaccept.step_count(dump, 1, "Segment")
    check((keys, segments) == (2, 1), f"{keys} key points and {segments} segments, not 2 and 1")
    pre.check_running()


kxaccept.main(scenario)
