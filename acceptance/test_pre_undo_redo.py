#!/usr/bin/python3
# Undo as a user meets it: off by default, and the Edit menu's undo item says so and where to
# switch it on; switched on in its settings dialog with no wait between snapshots and the model
# opened again, undo is not offered until a change has been written as the second snapshot; then
# a segment drawn is undone and redo brings exactly that segment back: the files saved after the
# undo and after the redo hold the model's segments without and with it. An interval beyond 600
# seconds is refused with the range message and the dialog stays open.
import os
import re

import kxaccept
from kxaccept import check, wait_until


def segments_saved(s, pre, frame, name):
    path = s.path(name)
    s.save_model_as(pre, frame, path)
    dump = kxaccept.run_tool("pmxldump", path)
    return kxaccept.step_count(dump, 1, "Segment")


def undo_offered(s, frame):
    """Whether the opened Edit menu offers undo."""
    s.click(s.find(s.find(frame, "menu bar"), kxaccept.MENU_ROLES, "編集(&E)"))
    item = wait_until("the undo item shown", lambda: s._popup_item_any(frame, "元に戻す(&U)"))
    enabled = s.has_state(item, s.atspi.STATE_ENABLED)
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, "元に戻す(&U)") is None)
    return enabled


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    bar = s.find(frame, "menu bar")
    s.click(s.find(bar, kxaccept.MENU_ROLES, "編集(&E)"))
    item = wait_until("the undo item shown", lambda: s._popup_item_any(frame, re.compile("^元に戻す")))
    said = item.name
    s.screenshot("undo-off")
    s.key("Escape")
    check(kxaccept.plain(said) == "元に戻す(U)", f"the undo item reads {said!r}, not as its menu")

    s.menu(frame, "編集(&E)", "UNDO機能の設定(&U)...")
    dlg = pre.window(role="dialog")
    s.click(s.find(dlg, "radio button", "全てのステップで UNDO を使用する(&A)"))
    interval = s.find(dlg, "text", "更新の情報を")
    s.replace_text(interval, "601")
    s.click(s.find(dlg, "push button", "OK"))
    box = pre.window(role="alert")
    told = s.find(box, "label", re.compile("までの整数"))
    check(s.text_of(told) == "0 から 600 までの整数を入力してください。",
          f"the refusal says {s.text_of(told)!r}")
    kxaccept.check_text_drawn(s, told, "interval-refused")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box closed", lambda: not s.showing(box))
    check(s.showing(dlg), "the settings dialog closed on a refused interval")
    s.replace_text(interval, "0")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog closed", lambda: not s.showing(dlg))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # Opening a model takes its first snapshot.
    model = os.path.join(s.examples(), "square.pmxl")
    before = kxaccept.step_count(kxaccept.run_tool("pmxldump", model), 1, "Segment")
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "square -" in frame.name)

    # Only the opened model is a snapshot: nothing before it to go back to.
    check(not undo_offered(s, frame), "undo offered right after the open")
    x, y, w, h = s.segment_tool(frame)
    s.click_at(x + w // 10, y + h // 10)
    s.click_at(x + w * 3 // 10, y + h // 10)
    s.key("Escape")

    s.menu_when_enabled(frame, "編集(&E)", "元に戻す(&U)")
    check(segments_saved(s, pre, frame, "undone.pmxl") == before, "the undo left the segment")
    s.menu_when_enabled(frame, "編集(&E)", "やり直し(&R)")
    s.screenshot("redone")
    check(segments_saved(s, pre, frame, "redone.pmxl") == before + 1,
          "the redo did not bring the segment back")
    pre.check_running()



kxaccept.main(scenario)
