#!/usr/bin/python3
# Runvik from a batch script on a machine without a screen (no DISPLAY, no WAYLAND_DISPLAY, no
# QT_QPA_PLATFORM): it analyses the model and ends with status 0, the results stored; a file that
# is no model, or a model file cut short, ends it with status 1 and says so with the path on
# standard error, without waiting for an answer nobody could give.
import os
import shutil
import subprocess

import kxaccept
from kxaccept import check


def run_without_display(*args):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([kxaccept.binary("Runvik"), *args], env=env, capture_output=True,
                          text=True, errors="replace", timeout=300)


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    r = run_without_display(model)
    print(f"standard error of the run:\n{r.stderr[-1500:]}")
    check(r.returncode == 0, f"Runvik without a display ended with {r.returncode} (a signal when "
          f"negative), not 0; its standard error:\n{r.stderr[-2000:]}")
    steps = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1 2\n" in steps, f"the model holds no results:\n{steps[:600]}")

    broken = s.path("broken.pmxl")
    with open(broken, "wb") as f:
        f.write(b"not a model file")
    r = run_without_display(broken)
    print(f"standard error of the refused run:\n{r.stderr[-1500:]}")
    check(r.returncode == 1, f"Runvik ended with {r.returncode} on a file that is no model, not 1; "
          f"its standard error:\n{r.stderr[-2000:]}")
    check(f"モデルファイルではありません: {broken}" in r.stderr,
          f"Runvik did not say that {broken} is no model file:\n{r.stderr[-2000:]}")
    check("作業ファイル" not in r.stderr, f"Runvik blamed the work files:\n{r.stderr[-2000:]}")

    cut = s.path("cut.pmxl")
    shutil.copy(model, cut)
    os.truncate(cut, 300)
    r = run_without_display(cut)
    print(f"standard error of the run on a cut model:\n{r.stderr[-1500:]}")
    check(r.returncode == 1, f"Runvik ended with {r.returncode} on a model file cut short, not 1; "
          f"its standard error:\n{r.stderr[-2000:]}")
    check("モデルファイルを開けません: " in r.stderr and cut in r.stderr,
          f"Runvik did not say that it cannot open the model {cut}:\n{r.stderr[-2000:]}")
    check("作業ファイル" not in r.stderr,
          f"Runvik blamed the work files for a cut model:\n{r.stderr[-2000:]}")


kxaccept.main(scenario)
