#!/usr/bin/python3
# A model saved over while Runvik analyses it (another program renames its own save over the
# path, as pre's save does), or replaced by a link to a model in another folder: Runvik writes
# nothing into what is at the path now, ends with status 1, and its box names the model file
# and the file that holds the results with the input they belong to, marked analysed.
import hashlib
import os
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def saved_over(model, other):
    """Returns the file elsewhere that nothing may write, or None."""
    os.replace(other, model)
    return None


def replaced_by_link(model, other):
    os.remove(model)
    os.symlink(other, model)
    return other


def run_and_change(s, name, change):
    folder = s.path(name)
    os.makedirs(folder, exist_ok=True)
    elsewhere = s.path(name + "-elsewhere")
    os.makedirs(elsewhere, exist_ok=True)
    model = os.path.join(folder, "block.pmxl")
    other = os.path.join(elsewhere, "other.pmxl")
    kxaccept.run_tool("block_model", 80, model)
    kxaccept.run_tool("block_model", 10, other)

    runvik = s.start("Runvik", model)
    solver = wait_until("the solver to start", lambda: kxaccept.child_named(runvik.pid, "Solver"))
    guarded = change(model, other)
    changed = digest(model)
    guarded_before = digest(guarded) if guarded else None
    check(kxaccept.process_alive(solver),
          "the run ended before the model was changed: the model is too small")

    box = runvik.window(role="alert", timeout=180)
    label = s.find(box, "label", re.compile("保存先: "))
    kxaccept.check_text_drawn(s, label, name)
    said = s.text_of(label)
    s.click(s.find(box, "push button", "OK"))
    status = runvik.wait_exit()
    check(status == 1, f"Runvik ended with {status}, not 1; its output:\n"
          f"{runvik.output()[-2000:]}")
    check("対象: " + model in said, f"the box does not name the model file: {said}")
    check(digest(model) == changed, "the results were written into the file saved over the model")
    if guarded:
        check(digest(guarded) == guarded_before, "the model in the other folder was written")
    kept = said.split("保存先: ", 1)[1].strip()
    check(os.path.isfile(kept), f"the box names {kept}, which does not exist")
    check(os.path.dirname(kept) == folder, f"the results were not kept beside the model: {kept}")
    header = subprocess.run([kxaccept.binary("kxstg"), "cat", kept, "CSelFileDlg.Header"],
                            capture_output=True, timeout=60).stdout
    check(header.startswith(b"TKP4"), f"the kept results are not marked analysed: {kept}")
    listing = kxaccept.run_tool("kxstg", "ls", kept)
    check(re.search(r"^Quiva\.RST\tstream\t[1-9]", listing, re.M) is not None,
          f"the kept file holds no results: {listing}")


def scenario(s):
    run_and_change(s, "saved-over", saved_over)
    run_and_change(s, "link", replaced_by_link)


kxaccept.main(scenario)
