#!/usr/bin/python3
# A closed triangle drawn with the segment tool in pre's drawing window, its last click near its
# first point, gives exactly three key points and three segments in the saved file.
import kxaccept
from kxaccept import check


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    s.press(s.find(frame, "push button", "線分"))
    x, y, w, h = s.extents(area)
    corners = [(x + w * 3 // 10, y + h * 7 // 10), (x + w * 7 // 10, y + h * 7 // 10),
               (x + w // 2, y + h * 3 // 10)]
    for px, py in corners:
        s.click_at(px, py)
    # Near the first point, not on it: the tool snaps to the key point there.
    s.click_at(corners[0][0] + 3, corners[0][1] - 2)
    s.key("Escape")
    s.screenshot("triangle")

    saved = s.path("triangle.pmxl")
    s.menu(frame, "ファイル(&F)", "名前を付けて保存(&A)...")
    s.file_dialog(pre, saved, "Save")
    s.wait_for_file(saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.model_key_points(dump)
    segments = kxaccept.model_segments(dump)
    check(len(keys) == 3, f"{len(keys)} key points saved, not 3:\n" + "\n".join(keys))
    check(len(segments) == 3, f"{len(segments)} segments saved, not 3:\n" + "\n".join(segments))
    pre.check_running()


kxaccept.main(scenario)
