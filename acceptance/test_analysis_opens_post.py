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
    s.menu(frame, "解析(&A)", "解析開始(&S)...")
    ask = pre.window(name="解析", role="dialog")
    switch = s.find(ask, "check box", "解析終了後ﾎﾟｽﾄﾌﾟﾛｾｯｻに切替(&X)")
    if not switch.getState().contains(s.atspi.STATE_CHECKED):
        s.click(switch)
    wait_until("the switch to Post ticked",
               lambda: switch.getState().contains(s.atspi.STATE_CHECKED))
    s.click(s.find(ask, "push button", "解析開始"))
    post = s.other_application("Post")
    post_frame = s.find(post, "frame")
    wait_until("the model in Post's title", lambda: "square_mesh.pmxl" in post_frame.name)
    s.screenshot("post")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode} on switching to Post")
    steps = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1" in steps, f"the model holds no results:\n{steps[:600]}")


kxaccept.main(scenario)
