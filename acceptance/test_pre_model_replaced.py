#!/usr/bin/python3
# Another program moves a different model over the file that pre has open. pre's save says so
# in words and offers to write its whole model, to save under another name, or nothing: Cancel
# leaves the other program's file as it is, byte for byte; Yes writes pre's model with its
# change, and nothing of the other model (never a file mixed from the two).
import hashlib
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until

TOLD = re.compile("置き換えられたか")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def elements(path):
    return sorted(kxaccept.dump_streams(kxaccept.run_tool("pmxldump", path)))


def scenario(s):
    model, theirs = s.path("model.pmxl"), s.path("theirs.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), theirs)
    ours_before = kxaccept.run_tool("pmxldump", model)
    keys = kxaccept.step_count(ours_before, 1, "KeyPoint")

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "model -" in frame.name)
    kxaccept.add_segment(s, frame)

    os.rename(theirs, model)  # the other program's model, moved over ours
    left = digest(model)
    theirs_elements = elements(model)

    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    pre.window(role=("alert", "dialog"))
    s.screenshot("told")
    said = s.answer_box(pre, "キャンセル", text=TOLD)
    check(model in said.replace("\n", ""), f"the box does not name the model: {said!r}")
    check(digest(model) == left, "Cancel changed the other program's file")

    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.answer_box(pre, "はい(Y)", text=TOLD)
    s.wait_for_file(model, newer_than=before)
    wait_until("the saved model in pre's title", lambda: "(更新)" not in frame.name)
    dump = kxaccept.run_tool("pmxldump", model)
    check(kxaccept.step_count(dump, 1, "KeyPoint") == keys + 2,
          "the saved file does not hold pre's model with its new segment")
    saved = elements(model)
    check(saved == elements(s.path("examples", "square.pmxl")),
          "the saved file's elements are not those of pre's model:\n" +
          kxaccept.first_difference(elements(s.path("examples", "square.pmxl")), saved))
    check(not any(e.startswith("Step_2") or e.startswith("StepData_2") for e in saved),
          f"the other model's second step was mixed in: {theirs_elements}")
    listing = kxaccept.run_tool("kxstg", "ls", model)
    check("Step_2" not in listing, "kxstg lists the other model's second step")
    pre.check_running()


kxaccept.main(scenario)
