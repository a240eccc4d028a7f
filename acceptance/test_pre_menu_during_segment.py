#!/usr/bin/python3
# With a segment's first point placed, a click on the menu bar opens the menu and adds nothing:
# the drawing window holds the mouse while the segment is open, yet a press outside it is no
# drawing point. The segment then ends where the user clicks next in the window: the saved file
# holds two key points and one segment, none at the window's corner.
import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    x, y, w, h = s.segment_tool(frame)
    s.click_at(x + w * 3 // 10, y + h // 2)
    s.move_to(x + w // 2, y + h // 3)

    bar = s.find(frame, "menu bar")
    s.click(s.find(bar, kxaccept.MENU_ROLES, "編集(&E)"))
    item = wait_until("the Edit menu open", lambda: s._popup_item_any(frame, "UNDO機能の設定(&U)..."))
    s.screenshot("menu-open")
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, "UNDO機能の設定(&U)...") is None)
    check(item is not None, "the Edit menu did not open")

    s.click_at(x + w * 7 // 10, y + h // 2)
    s.key("Escape")
    s.screenshot("segment")
    saved = s.path("segment.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.step_count(dump, 1, "KeyPoint")
    segments = kxaccept.step_count(dump, 1, "Segment")
    check((keys, segments) == (2, 1),
          f"{keys} key points and {segments} segments saved, not 2 and 1")
    pre.check_running()


kxaccept.main(scenario)
