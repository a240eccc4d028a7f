#!/usr/bin/python3
# The model file deleted while pre has it open: the save says that the file was deleted (not
# that a step's data is missing), and Yes writes pre's whole model, every step, with its change.
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    model = s.path("model.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    before = kxaccept.run_tool("pmxldump", model)

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "model -" in frame.name)
    os.remove(model)

    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    pre.window(role=("alert", "dialog"))
    s.screenshot("told")
    said = s.answer_box(pre, "はい(Y)", text=re.compile("削除されたか"))
    check("前のステップのデータがない" not in said, f"the save blames the data: {said!r}")
    s.wait_for_file(model)
    after = kxaccept.run_tool("pmxldump", model)
    check(kxaccept.model_part(after) == kxaccept.model_part(before),
          "the model written after the delete is not pre's whole model:\n" +
          kxaccept.first_difference(kxaccept.model_part(before), kxaccept.model_part(after)))
    pre.check_running()


kxaccept.main(scenario)
