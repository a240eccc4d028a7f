#!/usr/bin/python3
# A click on pre's floating palette while a segment chain is open, under a window manager: the
# drawing holds the mouse until the chain ends and the palette lies over the drawing, yet the
# click on 円 chooses the circle tool and draws nothing. The saved model holds the two key points
# and the one segment drawn, no key point under the palette.
import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    ax, ay, aw, ah = s.extents(area)
    s.choose_tool(frame, "線分")
    # Two clicks right of the palette: one segment, and the chain goes on from its end.
    first, second = (ax + aw * 6 // 10, ay + ah // 2), (ax + aw * 8 // 10, ay + ah // 2)
    before = s.pixels((ax, ay, aw, ah))
    s.click_at(*first)
    s.click_at(*second)
    wait_until("the segment drawn", lambda: s.pixels((ax, ay, aw, ah)) != before)

    circle = s.tool_button(frame, "円")
    cx, cy = s.centre(circle)
    check(ax <= cx < ax + aw and ay <= cy < ay + ah,
          f"the 円 button ({cx}, {cy}) does not lie over the drawing {ax, ay, aw, ah}")
    s.click_at(cx, cy)
    wait_until("the circle tool chosen", lambda: s.has_state(circle, s.atspi.STATE_CHECKED))
    check(not s.has_state(s.tool_button(frame, "線分"), s.atspi.STATE_CHECKED),
          "the segment tool is still checked")
    s.screenshot("palette-clicked")

    saved = s.path("chain.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    segments = kxaccept.step_count(dump, 1, "Segment")
    check((len(keys), segments) == (2, 1),
          f"{len(keys)} key points {keys} and {segments} segments saved, not 2 and 1")
    pre.check_running()


kxaccept.main(scenario, window_manager="openbox")
