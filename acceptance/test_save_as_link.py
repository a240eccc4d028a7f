#!/usr/bin/python3
# Save As onto a name in the file dialog that is a symbolic link into another folder. pre asks
# first and its question names the file the save writes: the link's target, which exists (Yes
# rewrites it), or is not there yet (asked before it is made; No makes nothing and the dialog
# stays). The model's lock stands beside the file written, never beside the link. Post's save of
# its print work asks the same way through the same dialog.
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until

NOTE = "このパスは別のファイルへのリンクです。書き込まれるのは次のファイルです:"


def lock_of(path):
    folder, name = os.path.split(path)
    return os.path.join(folder, "." + name + ".kxlock")


def save_onto(s, program, frame, item, link, shot):
    """`link` typed into the Save dialog that `item` of the File menu shows, then Return; the
    question that comes up over the dialog, its text read. Returns the dialog and the text."""
    s.menu(frame, "ファイル(&F)", item)
    dlg = program.window(role="dialog")
    s.replace_text(s.file_name_field(dlg), link)
    s.key("Return")
    box = program.window(role="alert")
    label = s.find(box, "label", re.compile(re.escape(NOTE)))
    kxaccept.check_text_drawn(s, label, shot)
    return dlg, s.text_of(label)


def check_names(said, link, target, question):
    lines = said.split("\n")
    check(lines[:3] == [link, NOTE, target + question[0]] and lines[3:] == question[1:],
          f"the question does not name the link, then the file written: {said!r}")


def scenario(s):
    here, elsewhere = s.path("here"), s.path("elsewhere")
    os.makedirs(here)
    os.makedirs(elsewhere)
    model = os.path.join(here, "m.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    other = os.path.join(elsewhere, "o.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), other)
    link = os.path.join(here, "l.pmxl")
    os.symlink("../elsewhere/o.pmxl", link)
    dangling = os.path.join(here, "d.pmxl")
    new = os.path.join(elsewhere, "new.pmxl")
    os.symlink("../elsewhere/new.pmxl", dangling)
    keys = kxaccept.step_count(kxaccept.run_tool("pmxldump", model), 1, "KeyPoint")

    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: frame.name.startswith("m -"))

    # A link to a model in another folder: the question names that model; Yes rewrites it.
    before = os.stat(other).st_mtime
    dlg, said = save_onto(s, pre, frame, "名前を付けて保存(&A)...", link, "pre-link-question")
    check_names(said, link, other, [" は既に存在します。", "上書きしますか?"])
    s.answer_box(pre, "はい(Y)", role="alert")
    s.wait_for_file(other, newer_than=before)
    wait_until("the title names the link", lambda: frame.name.startswith("l -"))
    dump = kxaccept.run_tool("pmxldump", other)
    check(kxaccept.step_count(dump, 1, "KeyPoint") == keys and "Step_2" not in dump,
          "the file the link leads to does not hold pre's model")
    check(os.path.islink(link), "the link was replaced by a file")
    check(os.path.exists(lock_of(other)) and not os.path.lexists(lock_of(link)),
          f"the lock is not beside the file written: {os.listdir(here)} {os.listdir(elsewhere)}")

    # A link to a file not there yet: asked before it is made. No makes nothing; Yes makes it.
    dlg, said = save_onto(s, pre, frame, "名前を付けて保存(&A)...", dangling,
                          "pre-dangling-question")
    check_names(said, dangling, new, ["", "このファイルはまだありません。新しく作成しますか?"])
    s.answer_box(pre, "いいえ(N)", role="alert")
    check(s.showing(dlg), "the dialog closed on No")
    check(not os.path.lexists(new), "No made the file the link leads to")
    s.key("Return")
    s.answer_box(pre, "はい(Y)", role="alert",
                 text=re.compile(re.escape("このファイルはまだありません")))
    s.wait_for_file(new)
    wait_until("the title names the link", lambda: frame.name.startswith("d -"))
    check(os.path.islink(dangling), "the link was replaced by a file")
    check(os.path.exists(lock_of(new)) and not os.path.lexists(lock_of(dangling))
          and not os.path.exists(lock_of(other)),
          f"the lock is not beside the file written: {os.listdir(here)} {os.listdir(elsewhere)}")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # Post's print work, saved through a link to a file not there yet: asked the same way.
    solved = s.solved_example("square_mesh.pmxl")
    work_link = os.path.join(here, "w.pmx")
    work = os.path.join(elsewhere, "w.pmx")
    os.symlink("../elsewhere/w.pmx", work_link)
    post = s.start("Post", solved)
    post_frame = post.window(role="frame")
    wait_until("Post opened the model", lambda: post_frame.name.startswith(solved + " -"))
    dlg, said = save_onto(s, post, post_frame, "印刷内容と作業状態の保存(&W)...", work_link,
                          "post-dangling-question")
    check_names(said, work_link, work, ["", "このファイルはまだありません。新しく作成しますか?"])
    s.answer_box(post, "はい(Y)", role="alert")
    s.wait_for_file(work)
    check(os.path.islink(work_link), "the link was replaced by a file")
    post.check_running()


kxaccept.main(scenario)
