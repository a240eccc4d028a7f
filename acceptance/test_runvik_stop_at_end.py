#!/usr/bin/python3
# Runvik's stop question answered Yes at the last moment of a run (the solver has reported success
# and finished while the question was open): the stop comes too late to stop anything, so Runvik
# stores the finished analysis, the model is marked analysed and Runvik ends with status 0.
import hashlib

import kxaccept
from kxaccept import check, wait_until


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def scenario(s):
    model = s.path("block.pmxl")
    # The largest block the result windows take (at most 12000 nodes), so the run lasts a while.
    kxaccept.run_tool("block_model", 54, model)
    before = digest(model)
    runvik = s.start("Runvik", model)
    progress = runvik.window(name="Plumera 2D Solver", role="dialog")
    stop = s.find(progress, "push button", "中止")
    solver = wait_until("the solver to start", lambda: kxaccept.child_named(runvik.pid, "Solver"))
    s.click(stop)
    box = runvik.window(role="alert")
    s.find(box, "label", "解析を中止しますか？")
    check(kxaccept.process_alive(solver),
          "the run ended before the stop question opened: the model is too small to stop")
    # The user waits with the question open until the run is at its end.
    wait_until("the solver to finish", lambda: not kxaccept.process_alive(solver), timeout=120)
    s.screenshot("question-at-end")
    runvik.check_running("its stop question was open")
    check(s.showing(box), "Runvik's stop question closed by itself, unanswered, at the end of "
          "the run")
    s.click(s.find(box, "push button", "はい(Y)"))
    status = runvik.wait_exit()
    check(status == 0, f"Runvik ended with {status} after a Yes to a finished analysis, not 0 "
          f"(a signal when negative); its output:\n{runvik.output()[-2000:]}")
    check(digest(model) != before, "the finished analysis was not stored in the model file")
    header = kxaccept.run_tool("kxstg", "cat", model, "CSelFileDlg.Header")
    check(header.startswith("TKP4"), f"the model is not marked analysed: {header!r}")
    check("Quiva.RST" in kxaccept.run_tool("kxstg", "ls", model),
          "the model holds no results after the run")


kxaccept.main(scenario)
