#!/usr/bin/python3
# Runvik on a model whose run needs a path it cannot use says so before any analysis, with the
# reason and the path: the model's folder on a read-only file system (where the results would
# replace the model), and a temporary folder that refuses the run's work folder. No solver
# starts, Runvik ends with status 1 and the model is unchanged. The read-only file system is a
# read-only bind of the model's folder in a mount namespace of Runvik's own (unshare); without
# the right to make one that case says why and is left out.
import hashlib
import os
import re
import subprocess

import kxaccept
from kxaccept import check


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def can_unshare():
    r = subprocess.run(["unshare", "-m", "true"], capture_output=True)
    return r.returncode == 0


def refused(s, runvik, reason, path, shot):
    """The box's text after checking what it must show; the box is closed."""
    box = runvik.window(role="alert")
    # The box must show: the run's refusal, the reason on its own line, the path; all readable.
    label = s.find(box, "label", re.compile(re.escape(reason)))
    kxaccept.check_text_drawn(s, label, shot)
    check(kxaccept.child_named(runvik.pid, "Solver") is None,
          "a solver was started for a run that cannot store its results")
    said = s.text_of(label)
    s.click(s.find(box, "push button", "OK"))
    check("対象: " + path in said, f"the box does not name {path}: {said}")
    status = runvik.wait_exit()
    check(status == 1, f"Runvik ended with {status}, not 1; its output:\n"
          f"{runvik.output()[-2000:]}")
    return said


def scenario(s):
    folder = s.path("models")
    os.makedirs(folder, exist_ok=True)
    model = os.path.join(folder, "block.pmxl")
    kxaccept.run_tool("block_model", 10, model)
    before = digest(model)

    # The temporary folder refuses the work folder (a kernel file system takes no folders).
    runvik = s.start("Runvik", model, env={"TMPDIR": "/sys/kernel"})
    said = refused(s, runvik, "書き込む権限がありません", "/sys/kernel", "temporary-folder")
    check(said.startswith("解析用の作業フォルダを作成できません。"),
          f"the box does not say that the work folder cannot be made: {said}")
    check(digest(model) == before, "the refused run changed the model file")

    if not can_unshare():
        print("read-only file system case left out: no right to make a mount namespace")
        return
    runvik = kxaccept.ReadOnlyFolderProgram(s, "Runvik", folder, [model])
    s.programs.append(runvik)
    said = refused(s, runvik, "読み取り専用のファイルシステムです", folder, "read-only-file-system")
    check(said.startswith("モデルファイルのあるフォルダに書き込めないため"),
          f"the box does not say that the results cannot be stored: {said}")
    check(digest(model) == before, "the refused run changed the model file")


kxaccept.main(scenario)
