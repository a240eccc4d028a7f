#!/usr/bin/python3
# A closed triangle drawn with the segment tool in pre's drawing window, its last click near its
# first point, gives exactly three key points and three segments in the saved file.
import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    corners = [(x + w * 3 // 10, y + h * 7 // 10), (x + w * 7 // 10, y + h * 7 // 10),
               (x + w // 2, y + h * 3 // 10)]
    for px, py in corners:
        s.click_at(px, py)
    # Near the first point, not on it, within the default pick radius of 3 pixels: the tool
    # snaps to the key point there.
    s.click_at(corners[0][0] + 2, corners[0][1] - 1)
    s.key("Escape")
    s.screenshot("triangle")

    saved = s.path("triangle.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.step_count(dump, 1, "KeyPoint")
    segments = kxaccept.step_count(dump, 1, "Segment")
    check((keys, segments) == (3, 3), f"{keys} key points and {segments} segments saved, not 3 and 3")
    # Closed: each key point ends two of the segments.
    ends = [k for pair in kxaccept.step_segment_ends(dump, 1) for k in pair]
    check(sorted(ends) == [1, 1, 2, 2, 3, 3], f"the segments' ends {ends} do not close a triangle")
    pre.check_running()


kxaccept.main(scenario)
