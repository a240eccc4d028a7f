#!/usr/bin/python3
# A model whose name is 250 bytes long (near the file system's limit of 255): pre opens it, holds
# its lock and saves a change into it; Runvik analyses it and stores the results; Post shows it.
# The hidden files beside it (the lock, the save's temporary) must fit the limit as well.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

STEM = "トンネル" * 20 + "_abcd"  # 245 bytes


def key_count(path):
    return kxaccept.step_count(kxaccept.run_tool("pmxldump", path), 1, "KeyPoint")


def scenario(s):
    folder = s.path("models")
    os.makedirs(folder)
    model = os.path.join(folder, STEM + ".pmxl")
    check(len(os.fsencode(os.path.basename(model))) == 250, "the name is not 250 bytes")
    shutil.copy(os.path.join(s.examples(), "square_mesh.pmxl"), model)
    keys = key_count(model)

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "トンネルトンネル" in frame.name)
    locks = [n for n in os.listdir(folder) if n.endswith(".kxlock")]
    check(len(locks) == 1, f"no lock file beside the model: {os.listdir(folder)}")
    kxaccept.add_segment(s, frame)
    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    wait_until("the change mark gone from the title", lambda: "(更新)" not in frame.name)
    check(not [w for w in pre.windows() if w.getRoleName() == "alert"],
          "the save showed a message box")
    check(key_count(model) == keys + 2, "the saved model lacks the new segment")
    s.screenshot("saved")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")
    check(sorted(os.listdir(folder)) == [os.path.basename(model)],
          f"files left beside the model: {os.listdir(folder)}")

    kxaccept.run_offscreen("Runvik", model)
    steps = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1" in steps, f"the model holds no results:\n{steps[:600]}")

    post = s.start("Post", model)
    post_frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "トンネルトンネル" in post_frame.name)
    check(not [w for w in post.windows() if w.getRoleName() == "alert"],
          "Post showed a message box on the model")
    s.screenshot("post")
    post.check_running()


kxaccept.main(scenario)
