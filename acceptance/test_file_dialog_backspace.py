#!/usr/bin/python3
# Backspace in the file dialog's name field takes letters and never changes the folder: two
# letters typed and three Backspaces, one too many, leave the dialog in the folder entered, and
# the name typed next is opened or saved there. In Open and in Save, in pre and in Post.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until


def one_backspace_too_many(s, program, frame, item, folder, name, shot):
    """Through `item` of the File menu: `folder` entered, two letters typed and three
    Backspaces pressed in the name field, then `name` typed and Return."""
    s.menu(frame, "ファイル(&F)", item)
    dlg = program.window(role="dialog")
    field = s.file_name_field(dlg)
    s.replace_text(field, folder)
    s.key("Return")
    wait_until("the folder entered", lambda: s.text_of(field) == "")
    s.type_text("ab")
    wait_until("the two letters typed", lambda: s.text_of(field) == "ab")
    for _ in range(3):
        s.key("BackSpace")
    s.type_text(name)
    wait_until(f"{name!r} typed", lambda: s.text_of(field) == name)
    s.screenshot(shot)
    look_in = s.find(dlg, "combo box")
    check(s.text_of(look_in) == folder,
          f"the dialog left the folder: it looks in {s.text_of(look_in)!r}")
    s.key("Return")
    wait_until("the dialog to close", lambda: not s.showing(dlg)
               or [w for w in program.windows() if w.getRoleName() == "alert"])
    check(not s.showing(dlg), "the name was refused: it was looked for in another folder")


def scenario(s):
    solved = s.solved_example("square_mesh.pmxl")
    models = s.path("models")
    os.makedirs(models)
    shutil.copy(solved, os.path.join(models, "inner.pmxl"))

    pre = s.start("pre")
    frame = pre.window(role="frame")
    one_backspace_too_many(s, pre, frame, "開く(&O)...", models, "inner.pmxl", "pre-open")
    wait_until("the model opened", lambda: frame.name.startswith("inner -"))
    one_backspace_too_many(s, pre, frame, "名前を付けて保存(&A)...", models, "saved", "pre-save")
    s.wait_for_file(os.path.join(models, "saved.pmxl"))
    check(not os.path.exists(s.path("saved.pmxl")), "pre saved in the folder above")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    post = s.start("Post")
    post_frame = post.window(role="frame")
    one_backspace_too_many(s, post, post_frame, "開く(&O)...", models, "inner.pmxl", "post-open")
    inner = os.path.join(models, "inner.pmxl")
    wait_until("Post opened the model", lambda: post_frame.name.startswith(inner + " -"))
    one_backspace_too_many(s, post, post_frame, "印刷内容と作業状態の保存(&W)...", models, "work",
                           "post-save")
    s.wait_for_file(os.path.join(models, "work.pmx"))
    check(not os.path.exists(s.path("work.pmx")), "Post saved in the folder above")
    post.check_running()


kxaccept.main(scenario)
