#!/usr/bin/python3
# The analysis started from pre's analysis menu runs the solver on the saved model, stores its
# results and switches to Post on it (pre closes, Post shows the model).
import os

import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    model = os.path.join(s.examples(), "square_mesh.pmxl")
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "square_mesh -" in frame.name)
    kxaccept.analyse_into_post(s, pre, frame, "square_mesh.pmxl")
    s.screenshot("post")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode} on switching to Post")
    steps = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1" in steps, f"the model holds no results:\n{steps[:600]}")


kxaccept.main(scenario)
