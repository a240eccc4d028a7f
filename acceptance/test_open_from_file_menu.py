#!/usr/bin/python3
# pre opens the excavation example from its File menu through the file dialog's own fields.
import os

import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    model = os.path.join(s.examples(), "excavation.pmxl")
    pre = s.start("pre")
    frame = pre.window(role="frame")
    check("excavation" not in frame.name, f"a new pre already names the model: {frame.name!r}")
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(pre, model)
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)
    # The drawing window shows the model's segments: its drawing area is no longer blank.
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    w, h, rgb = s.pixels(s.extents(area))
    check(len(set(rgb[i:i + 3] for i in range(0, len(rgb), 3))) > 2,
          "the drawing area shows nothing of the model")
    s.screenshot("opened")
    pre.check_running()


kxaccept.main(scenario)
