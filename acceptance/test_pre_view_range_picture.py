#!/usr/bin/python3
# The view range dialog shows, beside its four fields, the picture of which corner each value
# names: a dashed rectangle with black dots at its lower left "(min)" and upper right "(max)"
# corners, inside the dialog and clear of its fields and buttons (pixels of the screen).
import os

import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)
    s.menu(frame, "ズーム(&Z)", "表示範囲の指定(&P)...")
    dlg = pre.window(name="表示範囲の指定", role="dialog")
    fields = wait_until("the four fields", lambda: [
        f for f in s.find_all(dlg, "text") if s.extents(f)[2] > 0] or None)
    check(len(fields) == 4, f"{len(fields)} fields in the view range dialog")
    ok = s.find(dlg, "push button", "OK")
    shot = s.screenshot("view-range-dialog")
    print(f"the dialog: {shot}")

    # The picture lies right of the fields and above the buttons.
    dx, dy, dw, dh = s.extents(dlg)
    right = max(s.extents(f)[0] + s.extents(f)[2] for f in fields)
    top = min(s.extents(f)[1] for f in fields) - 40
    bottom = s.extents(ok)[1] - 2
    box = (right + 4, max(dy, top), dx + dw - right - 8, bottom - max(dy, top))
    check(box[2] >= 100 and box[3] >= 60, f"no room for the picture: {box}")
    w, h, rgb = s.pixels(box)
    dark = grey = 0
    for i in range(0, len(rgb), 3):
        r, g, b = rgb[i:i + 3]
        if max(r, g, b) < 60:
            dark += 1
        elif 100 <= r <= 160 and abs(r - g) < 8 and abs(g - b) < 8:
            grey += 1
    # Two dots of 7 pixels and the two small texts; the dashed outline in grey.
    check(dark >= 60, f"the corner dots and their texts are not drawn ({dark} dark pixels)")
    check(grey >= 40, f"the dashed rectangle is not drawn ({grey} grey pixels)")
    s.key("Escape")
    wait_until("the dialog to close", lambda: not s.showing(dlg))
    pre.check_running()


kxaccept.main(scenario)
