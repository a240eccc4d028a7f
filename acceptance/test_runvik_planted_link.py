#!/usr/bin/python3
# Runvik started from a folder that others may write (a shared one, mode 777, and a sticky one,
# mode 1777) in which another user has planted "iter_inf.txt" as a link to a file of ours: the
# analysis succeeds and is stored, the linked file is untouched, the link stays the other user's,
# and a box says that the iteration log was not left there and names the path. The other user
# plants the link under setpriv, which only the superuser may start.
import hashlib
import os
import re
import shutil
import subprocess

import kxaccept
from kxaccept import check

OTHER_USER = 60302


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def plant_link(target, at):
    subprocess.run(["setpriv", f"--reuid={OTHER_USER}", f"--regid={OTHER_USER}",
                    "--clear-groups", "ln", "-s", target, at], check=True)
    check(os.lstat(at).st_uid == OTHER_USER, f"the planted link at {at} is not the other user's")


def run_from(s, folder_name, mode):
    folder = s.path(folder_name)
    os.makedirs(folder)
    os.chmod(folder, mode)
    victim = s.path(folder_name + "-victim.txt")
    with open(victim, "w") as f:
        f.write("a file of the user's own\n")
    os.chmod(victim, 0o644)
    before = digest(victim)
    link = os.path.join(folder, "iter_inf.txt")
    plant_link(victim, link)
    model = s.path(folder_name + ".pmxl")
    shutil.copy(os.path.join(s.examples(), "square_mesh.pmxl"), model)

    runvik = s.start("Runvik", model, cwd=folder)
    box = runvik.window(role="alert")
    # The box must show the reason in words and the path of the planted link, nothing clipped.
    label = s.find(box, "label", re.compile("解析の記録を残しませんでした"))
    kxaccept.check_text_drawn(s, label, folder_name + "-record-not-kept")
    said = s.text_of(label)
    check(link in said, f"the box does not name the planted link {link}: {said}")
    s.click(s.find(box, "push button", "OK"))
    status = runvik.wait_exit()
    check(status == 0, f"Runvik ended with {status} although the analysis succeeded; its "
          f"output:\n{runvik.output()[-2000:]}")
    check(digest(victim) == before, "the file the planted link points to was written")
    check(os.path.islink(link) and os.lstat(link).st_uid == OTHER_USER,
          "the other user's link was replaced or removed")
    header = kxaccept.run_tool("kxstg", "cat", model, "CSelFileDlg.Header")
    check(header.startswith("TKP4"), f"the model was not stored as analysed: {header!r}")


def scenario(s):
    if os.geteuid() != 0:
        print("skipped: only the superuser can plant a link as another user")
        return
    run_from(s, "shared", 0o777)
    run_from(s, "sticky", 0o1777)


kxaccept.main(scenario)
