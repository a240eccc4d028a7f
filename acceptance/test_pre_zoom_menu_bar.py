#!/usr/bin/python3
# pre's zoom mode ends when the user clicks the menu bar, as any click outside the step windows
# ends it, and the menu clicked opens: the tool bar's 拡大 button is no longer checked, the zoom
# prompt gives way to the window's own, and a later click in the drawing leaves the picture as
# it was.
import os

import kxaccept
from kxaccept import check, wait_until

ZOOM_PROMPT = "拡大したい箇所をｸﾘｯｸまたは範囲をﾄﾞﾗｯｸﾞ(右ｸﾘｯｸでﾒﾆｭｰ)"


def prompt(s, frame):
    return [l.name for l in s.find_all(frame, "label", showing=False)]


def settled(s, box):
    last = [None]

    def same():
        image = s.pixels(box)
        if image == last[0]:
            return image
        last[0] = image
        return None
    return wait_until("the picture to settle", same)


def scenario(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    box = s.extents(area)
    # The right half of the drawing: clear of the palette that floats at its left.
    half = (box[0] + box[2] // 2, box[1] + 10, box[2] // 2 - 30, box[3] - 40)
    before = settled(s, half)

    zoom_in = s.find(frame, "check box", "拡大(L)")
    s.menu(frame, "ズーム(&Z)", "拡大(&L)")
    # The hand goes back to the drawing: over the tool bar the buttons' tips fill the prompt pane.
    s.move_to(half[0] + 20, half[1] + 20)
    wait_until("the zoom mode armed", lambda: s.has_state(zoom_in, s.atspi.STATE_CHECKED) and
               ZOOM_PROMPT in prompt(s, frame))
    s.screenshot("zoom-armed")

    # A click on 編集 ends the mode and opens its menu.
    s.menu(frame, "編集(&E)")
    wait_until("the 編集 menu open", lambda: s._popup_item_any(frame, "移動(&M)") is not None)
    s.screenshot("edit-menu-open")
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, "移動(&M)") is None)
    s.move_to(half[0] + 20, half[1] + 20)
    wait_until("the zoom mode ended", lambda: not s.has_state(zoom_in, s.atspi.STATE_CHECKED) and
               ZOOM_PROMPT not in prompt(s, frame))

    # The mode is over: a click in the drawing zooms nothing.
    s.click_at(half[0] + half[2] // 2, half[1] + half[3] // 2)
    s.key("Escape")
    check(settled(s, half) == before, "a click after the menu bar still zoomed the drawing")
    pre.check_running()


kxaccept.main(scenario)
