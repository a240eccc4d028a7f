#!/usr/bin/python3
# Runvik on a model whose folder cannot be written: before any analysis it says that the model's
# folder cannot be written, naming the folder, and not that its work files cannot be made; no
# solver starts, Runvik ends with status 1 and the model is unchanged.
import hashlib
import os
import re
import stat

import kxaccept
from kxaccept import check


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def scenario(s):
    folder = s.path("models")
    os.makedirs(folder, exist_ok=True)
    model = os.path.join(folder, "block.pmxl")
    kxaccept.run_tool("block_model", 10, model)
    before = digest(model)
    os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR)
    try:
        runvik = s.start("Runvik", model)
        box = runvik.window(role="alert")
        # The box must show: the cause in words with the folder's path, nothing clipped.
        label = s.find(box, "label", re.compile("モデルファイルのあるフォルダに書き込めないため"))
        kxaccept.check_text_drawn(s, label, "read-only-folder")
        check(kxaccept.child_named(runvik.pid, "Solver") is None,
              "a solver was started for a model whose results could not be stored")
        said = s.text_of(label)
        s.click(s.find(box, "push button", "OK"))
        check(folder in said, f"the box does not name the folder {folder}: {said}")
        check("作業ファイル" not in said, f"the box still blames the work files: {said}")
        status = runvik.wait_exit()
        check(status == 1, f"Runvik ended with {status}, not 1; its output:\n"
              f"{runvik.output()[-2000:]}")
    finally:
        os.chmod(folder, stat.S_IRWXU)
    check(digest(model) == before, "the refused run changed the model file")


kxaccept.main(scenario)
