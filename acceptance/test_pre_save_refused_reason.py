#!/usr/bin/python3
# A save in pre that cannot write says why: the message keeps its first line ("モデルファイルを
# 書き込めません: " and the storage's text), then the reason on a line of its own and the path.
# Two causes a user meets: the model file held by another program (a lock), and the model's
# folder on a read-only file system (a read-only bind of the folder in a mount namespace of
# pre's own; without the right to make one that case says why and is left out). The file stays
# as it was, the model stays marked changed, and a save once the cause is gone goes through.
import fcntl
import hashlib
import os
import re
import shutil
import subprocess

import kxaccept
from kxaccept import check, wait_until


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def refused_save(s, pre, frame, model, reason, shot, ends):
    """Saves a change (a segment between `ends`) that must be refused for `reason`; returns the
    message's text."""
    wait_until("the model in pre's title", lambda: "square_mesh" in frame.name)
    kxaccept.add_segment(s, frame, ends)
    before = digest(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    box = pre.window(role="alert")
    # The box must show: the first line, the reason, "対象:" and the path; readable, not clipped.
    label = s.find(box, "label", re.compile(re.escape(reason)))
    kxaccept.check_text_drawn(s, label, shot)
    said = s.text_of(label)
    s.click(s.find(box, "push button", "OK"))
    lines = said.split("\n")
    check(lines[0].startswith("モデルファイルを書き込めません: "),
          f"the first line is not the save's message: {said}")
    check(len(lines) == 3 and reason in lines[1] and lines[2] == "対象: " + model,
          f"the reason and the path are not on lines of their own: {said}")
    check(digest(model) == before, "the refused save changed the model file")
    wait_until("the change mark kept in the title", lambda: "(更新)" in frame.name)
    return said


def scenario(s):
    folder = s.path("models")
    os.makedirs(folder)
    model = os.path.join(folder, "square_mesh.pmxl")
    shutil.copy(os.path.join(s.examples(), "square_mesh.pmxl"), model)

    # Another program holds the model file locked.
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    with open(model, "rb") as held:
        fcntl.flock(held, fcntl.LOCK_SH)
        refused_save(s, pre, frame, model, "他のユーザーまたはプログラムがファイルを使用中",
                     "locked", ((31, 19), (43, 17)))
    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    wait_until("the change mark gone once the lock is gone", lambda: "(更新)" not in frame.name)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        print("read-only file system case left out: no right to make a mount namespace")
        return
    pre = kxaccept.ReadOnlyFolderProgram(s, "pre", folder, [model])
    s.programs.append(pre)
    frame = pre.window(role="frame")
    refused_save(s, pre, frame, model, "読み取り専用のファイルシステムです", "read-only",
                 ((31, 40), (43, 38)))


kxaccept.main(scenario)
