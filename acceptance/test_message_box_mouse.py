#!/usr/bin/python3
# A box that pre's drawing window shows is answered with the mouse, and pre keeps running: the
# delete-all question, declined, leaves the model as it was.
import os

import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    model = os.path.join(s.examples(), "excavation.pmxl")
    before = kxaccept.run_tool("pmxldump", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    s.click(area)  # the drawing window has the focus, as after any drawing
    s.menu(frame, "編集(&E)", "全削除(&A)")
    said = s.answer_box(pre, "いいえ(N)", text="全部削除して、よろしいですか？")
    s.screenshot("answered")
    pre.check_running()
    # Still usable: the File menu opens and the model saves unchanged.
    saved = s.path("after-box.pmxl")
    s.save_model_as(pre, frame, saved)
    check(kxaccept.model_part(kxaccept.run_tool("pmxldump", saved)) ==
          kxaccept.model_part(before), f"declining {said!r} changed the model")
    pre.check_running()


kxaccept.main(scenario)
