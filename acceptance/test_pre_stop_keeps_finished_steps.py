#!/usr/bin/python3
# 中断 while the solver is silent after its first step was reported finished: pre ends the solver
# after the stop's grace and stores the finished step back (never the step it had begun), says
# so, and Post opens the model on that step. The solver is the real one behind a stand-in that
# passes its messages on until the first step is reported and answers none after that, as in a
# long phase without messages.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until
from settings_steps import registry_file

STORED = "ステップ 1 までの解析結果はモデルファイルに保存しました。"


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    key = registry_file("plumera", "fenlo", "preprocessor.kxreg")
    os.makedirs(os.path.dirname(key), exist_ok=True)
    with open(key, "w") as f:
        f.write(f'kxreg 1\nkey ""\nvalue "Solver" sz "{kxaccept.binary("silent_solver")}"\n')
    mark = s.path("solver-silent")
    env = dict(os.environ, KX_REAL_SOLVER=kxaccept.binary("Solver"), KX_SILENT_MARK=mark)

    pre = s.start("pre", model, env=env)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    kxaccept.start_analysis(s, pre, frame, False)
    progress = pre.window(name="解析中", role="dialog")
    wait_until("the first step reported and the solver silent", lambda: os.path.exists(mark),
               timeout=120)
    s.screenshot("silent-after-step-1")
    s.click(s.find(progress, "push button", "中断"))
    s.answer_box(pre, "はい(Y)", text="解析を中止しますか？", role="alert")
    # The solver does not answer the stop: it is ended after the grace, and the step stored.
    said = s.answer_box(pre, "OK", text=STORED, timeout=60, role="alert")
    check(STORED in said, f"the box does not say that step 1 was stored: {said!r}")
    s.answer_box(pre, "OK", text="解析が中断されました。")
    s.screenshot("pre-after-stop")

    dump = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1\n" in dump, f"not the finished step alone stored:\n{dump[:600]}")
    post = s.start("Post", model)
    post_frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in post_frame.name)
    s.screenshot("post-on-step-1")
    check(post.running(), "Post ended on the stored step")


kxaccept.main(scenario)
