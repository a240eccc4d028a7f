#!/usr/bin/python3
# Post ended by 終了 after a drag in zoom-in mode that showed the rubber band: the program ends
# with status 0 (no signal) and leaves none of its "~KX" temporary files in its temporary folder.
# The click on the menu bar that opens ファイル also ends the zoom mode.
import glob
import os

import kxaccept
from kxaccept import check, wait_settled, wait_until


def temp_files(folder):
    return sorted(glob.glob(os.path.join(folder, "~KX*.TMP")))


def scenario(s):
    model = s.solved_example("square_mesh.pmxl")
    folder = s.path("post-tmp")
    os.makedirs(folder)
    post = s.start("Post", model, env={"TMPDIR": folder, "TMP": folder, "TEMP": folder})
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "square_mesh.pmxl" in frame.name)
    check(temp_files(folder), "Post made no temporary file in its temporary folder")

    area = s.find(frame, name="変形図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = wait_until("the deformation window at a usable size",
                            lambda: (lambda e: e if e[3] >= 150 else None)(s.extents(area)))
    box = (x, y, w, h)
    before = wait_settled("the model drawn", lambda: s.pixels(box))
    s.menu(frame, "ズーム(&Z)", "拡大(&I)")
    zoom_in = s.menu_item(frame, "ズーム(&Z)", "拡大(&I)")
    wait_until("拡大 checked", lambda: s.has_state(zoom_in, s.atspi.STATE_CHECKED))

    # The button held at the band's corner: the band shows over the drawing.
    start, end = (x + w // 4, y + h // 4), (x + w * 3 // 5, y + h * 3 // 5)
    kxaccept.held_drag(s, start, end, release=False)
    wait_until("the rubber band over the drawing",
               lambda: kxaccept.count_changed(s.pixels(box), before) > 100)
    s.screenshot("rubber-band")
    s.atspi.Registry.generateMouseEvent(*end, "b1r")
    wait_until("the drawing zoomed onto the band",
               lambda: kxaccept.count_changed(s.pixels(box), before) > w * h // 10)
    s.screenshot("zoomed")

    s.menu(frame, "ファイル(&F)", "終了(&X)")
    status = post.wait_exit()
    check(status == 0, f"Post ended with {status} after a zoom-in drag, not 0 (a signal when "
          f"negative); its output:\n{post.output()[-2000:]}")
    left = temp_files(folder)
    check(not left, f"Post left its temporary files: {left}")


kxaccept.main(scenario)
