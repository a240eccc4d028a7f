#!/usr/bin/python3
# Two pre on one model: the second is told that the model is open in the first before it reads
# anything; declined it opens nothing, accepted it opens the model read-only and its save asks
# for another name, so neither program's change is lost. A pre killed with the model open blocks
# nobody: the next one opens the model without a question; one ended by SIGTERM (as a logout
# ends it) takes its lock file with it.
import os
import re
import shutil
import signal

import kxaccept
from kxaccept import check, wait_until

TOLD = "別のプログラム"


def key_count(path):
    return kxaccept.step_count(kxaccept.run_tool("pmxldump", path), 1, "KeyPoint")


def scenario(s):
    model = s.path("model.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    keys = key_count(model)

    first = s.start("pre", model)
    frame1 = first.window(role="frame")
    wait_until("the model in the first pre's title", lambda: "model -" in frame1.name)

    # The first saves its change over its own file without a question (its window is the
    # only one yet).
    kxaccept.add_segment(s, frame1)
    before = os.stat(model).st_mtime
    s.menu(frame1, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    check(key_count(model) == keys + 2, "the first pre's segment is not in the model file")

    # The second is told at its start, and declining opens nothing.
    second = s.start("pre", model)
    said = s.answer_box(second, "いいえ(N)", text=re.compile(TOLD))
    check(str(first.pid) in said, f"the box does not name the first pre's process: {said!r}")
    frame2 = second.window(role="frame")
    check("model -" not in frame2.name, f"declined, the model was opened: {frame2.name!r}")

    # Through File > Open, accepted: read-only.
    s.menu(frame2, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(second, model)
    second.window(role=("alert", "dialog"))
    s.screenshot("told")
    s.answer_box(second, "はい(Y)", text=re.compile(TOLD))
    wait_until("the model read-only in the second pre's title",
               lambda: "model(読み取り専用) -" in frame2.name)
    s.screenshot("read-only")

    # The second's save asks for another name: the first one's work stays.
    kxaccept.add_segment(s, frame2, ((62, 71), (74, 69)))
    mine = s.path("second.pmxl")
    s.menu(frame2, "ファイル(&F)", "上書き保存(&S)")
    s.file_dialog(second, mine)
    s.wait_for_file(mine)
    check(key_count(model) == keys + 2, "the second pre's save changed the first one's file")
    check(key_count(mine) == keys + 4, "the second pre's segment is not in its own file")

    # Killed with the model open: the lock goes with the process.
    s.menu(frame2, "ファイル(&F)", "終了(&X)")
    check(second.wait_exit() == 0, f"the second pre ended with {second.proc.returncode}")
    s.menu(frame1, "ファイル(&F)", "終了(&X)")
    check(first.wait_exit() == 0, f"the first pre ended with {first.proc.returncode}")
    third = s.start("pre", model)
    frame3 = third.window(role="frame")
    wait_until("the model in the third pre's title", lambda: "model -" in frame3.name)
    os.kill(third.pid, signal.SIGKILL)
    third.wait_exit()
    fourth = s.start("pre", model)
    frame4 = fourth.window(role="frame")
    wait_until("the model in the fourth pre's title", lambda: "model -" in frame4.name)
    check(not [w for w in fourth.windows() if w.getRoleName() in ("alert", "dialog")],
          "a killed pre's lock still blocks the model")
    s.screenshot("after-kill")
    fourth.check_running()

    lock = s.path(".model.pmxl.kxlock")
    check(os.path.exists(lock), "the running pre has no lock file beside the model")
    os.kill(fourth.pid, signal.SIGTERM)
    fourth.wait_exit()
    check(not os.path.exists(lock), "a pre ended by SIGTERM left its lock file")


kxaccept.main(scenario)
