#!/usr/bin/python3
# A model saved in pre, pre closed, the file opened again and saved again: both saves decode
# alike.
import os

import kxaccept
from kxaccept import check, wait_until


def save_as(s, pre, frame, path):
    s.save_model_as(pre, frame, path)


def scenario(s):
    model = os.path.join(s.examples(), "excavation.pmxl")
    first, second = s.path("first.pmxl"), s.path("second.pmxl")

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    save_as(s, pre, frame, first)
    wait_until("the saved name in pre's title", lambda: "first -" in frame.name)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(pre, first)
    wait_until("the saved model in pre's title", lambda: "first -" in frame.name)
    save_as(s, pre, frame, second)
    a = kxaccept.model_part(kxaccept.run_tool("pmxldump", first))
    b = kxaccept.model_part(kxaccept.run_tool("pmxldump", second))
    check(a == b, "the reopened model saves differently:\n" + kxaccept.first_difference(a, b))


kxaccept.main(scenario)
