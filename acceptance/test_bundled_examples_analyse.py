#!/usr/bin/python3
# Every bundled example analyses as a new user takes it: opened in pre, the one without a mesh
# divided (調整), meshed (生成) and decided (決定), each saved and analysed from the analysis
# menu (解析開始) with the switch to Post, which shows it. The model then holds every step's
# results, and no box said that the model was not held.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

MAKE = "作成(&C)"
EXAMPLES = (("square.pmxl", 1, True), ("square_mesh.pmxl", 1, False),
            ("excavation.pmxl", 2, False))


def mesh(s, frame):
    """調整, 生成 and 決定 on the example without a mesh; back on the frame's menus."""
    s.menu(frame, MAKE, "調整(&C)")
    s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    s.screenshot("square-divisions")
    s.menu(frame, MAKE, "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.screenshot("square-generated")
    s.click(decide)
    s.find(frame, "push button", "戻る")  # the cancel button's text once the mesh is decided
    s.escape_from_generation(frame)


def scenario(s):
    for name, steps, unmeshed in EXAMPLES:
        model = s.path(name)
        shutil.copy(os.path.join(s.examples(), name), model)
        pre = s.start("pre", model)
        frame = pre.window(role="frame")
        stem = name[:-len(".pmxl")]
        wait_until("the model in pre's title", lambda: f"{stem} -" in frame.name)
        if unmeshed:
            mesh(s, frame)
            saved_before = os.stat(model).st_mtime
            s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
            s.wait_for_file(model, newer_than=saved_before)
        post_frame = kxaccept.analyse_into_post(s, pre, frame, name)
        s.screenshot(stem + "-post")
        check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode} on switching to Post")
        dump = kxaccept.run_tool("postdump", model)
        analysed = " ".join(str(n) for n in range(1, steps + 1))
        check(f"steps analysed: {analysed}\n" in dump, f"{name} holds no results:\n{dump[:600]}")
        # Post closed by its menu, so that the next example's Post is the only one.
        post_pid = post_frame.getApplication().get_process_id()
        s.menu(post_frame, "ファイル(&F)", "終了(&X)")
        wait_until("Post ended", lambda: not kxaccept.process_alive(post_pid))


kxaccept.main(scenario)
