#!/usr/bin/python3
# A model under a folder and with a name whose bytes are not UTF-8 (Shift_JIS, as files from
# older systems and shares have them): pre and Post open it from the command line and show its
# name readably ("ダム" and "堤体", marked as read from CP932), with no message box.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

FOLDER = b"\x83\x5f\x83\x80"  # ダム
NAME = b"\x92\xe7\x91\xcc.pmxl"  # 堤体


def scenario(s):
    solved = s.solved_example("square_mesh.pmxl")
    folder = os.path.join(os.fsencode(s.work), FOLDER)
    os.makedirs(folder)
    model = os.fsdecode(os.path.join(folder, NAME))  # its bytes kept as surrogates
    shutil.copy(solved, model)

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: frame.name.startswith("堤体\\(CP932) -") or
               any(w.getRoleName() == "alert" for w in pre.windows()))
    check(not [w for w in pre.windows() if w.getRoleName() == "alert"],
          "pre showed a message box instead of the model")
    s.screenshot("pre")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    post = s.start("Post", model)
    post_frame = post.window(role="frame")
    wait_until("the model's path in Post's title", lambda: "ダム\\(CP932)/堤体.pmxl\\(CP932)" in post_frame.name or
               any(w.getRoleName() == "alert" for w in post.windows()))
    check(not [w for w in post.windows() if w.getRoleName() == "alert"],
          "Post showed a message box instead of the model")
    s.screenshot("post")
    post.check_running()


kxaccept.main(scenario)
