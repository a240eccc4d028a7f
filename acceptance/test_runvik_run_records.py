#!/usr/bin/python3
# What a Runvik run leaves for the user and what it clears away: after the two-step excavation
# is analysed, the solver's step listings (the work name + ".C01", ".C02") are in the temporary
# folder and its iteration log "iter_inf.txt" in the folder Runvik was started in, while the
# run's own folder is gone; a work folder that a killed run left behind (its lock held by no
# process) is removed by the next run.
import os
import shutil
import time

import kxaccept
from kxaccept import check


def left_behind(folder, name):
    path = os.path.join(folder, name)
    os.makedirs(path)
    with open(os.path.join(path, name + ".DAT"), "wb") as f:
        f.write(b"\0" * 4096)
    owner = os.path.join(path, ".owner")
    open(owner, "w").close()
    old = time.time() - 600
    os.utime(owner, (old, old))
    return path


def scenario(s):
    temp = os.environ["TMPDIR"]
    killed = left_behind(temp, "~KX00003")
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    started_in = s.path("started-here")
    os.makedirs(started_in)

    runvik = s.start("Runvik", model, cwd=started_in)
    status = runvik.wait_exit()
    check(status == 0, f"Runvik ended with {status}; its output:\n{runvik.output()[-2000:]}")

    left = sorted(os.listdir(temp))
    check(not os.path.exists(killed), f"the killed run's folder is still there: {left}")
    check("~KX00000.C01" in left and "~KX00000.C02" in left,
          f"the step listings are not in the temporary folder: {left}")
    check(not [n for n in left if os.path.isdir(os.path.join(temp, n)) and n.startswith("~KX")],
          f"a work folder is left in the temporary folder: {left}")
    with open(os.path.join(temp, "~KX00000.C02"), "rb") as f:
        check(len(f.read()) > 0, "the second step's listing is empty")
    log = os.path.join(started_in, "iter_inf.txt")
    check(os.path.isfile(log), f"no iteration log where Runvik was started: "
          f"{os.listdir(started_in)}")
    with open(log, encoding="ascii", errors="replace") as f:
        text = f.read()
    check("start step." in text and text.count("end step.") == 2,
          f"the iteration log does not hold the two steps: {text[:400]!r}")


kxaccept.main(scenario)
