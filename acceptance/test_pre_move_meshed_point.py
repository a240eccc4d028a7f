#!/usr/bin/python3
# Moving a key point of a meshed model under pre's end-point edit (点の修正) drops the generated
# mesh: the model status bar counts 0 elements, 解析開始 waits for a new mesh, and the saved file
# holds the moved point and no elements. Drawing and moving free geometry beside the meshed square
# leaves the mesh alone. Evidence: the status bar, the analysis menu and the saved file's dump.
import shutil

import kxaccept
from kxaccept import check, wait_until

RANGE = (-4.0, -4.0, 24.0, 14.0)  # the world the drawing window shows: x0, y0, x1, y1


def move_by_double_click(s, pre, view, at, to):
    s.double_click_at(*view.at(*at))
    dlg = pre.window(name="座標入力", role="dialog")
    fields = [s.find(dlg, "text", "Ｘ座標値(X)"), s.find(dlg, "text", "Ｙ座標値(Y)")]
    for f, value in zip(fields, to):
        s.replace_text(f, repr(value))
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dlg))


def saved(s, pre, frame, name):
    path = s.path(name)
    s.save_model_as(pre, frame, path)
    return kxaccept.run_tool("pmxldump", path)


def scenario(s):
    model = s.path("square.pmxl")
    shutil.copy(s.examples() + "/square_mesh.pmxl", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "square -" in frame.name)
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    kxaccept.wait_elements(s, frame, 4)
    check(kxaccept.analysis_enabled(s, frame), "解析開始 is disabled on the meshed square")

    # Free geometry beside the square: drawn and moved, the mesh stays.
    s.choose_tool(frame, "線分")
    s.click_at(*view.at(16, 2))
    s.click_at(*view.at(16, 8))
    s.key("Escape")
    s.choose_tool(frame, "点の修正")
    move_by_double_click(s, pre, view, (16, 8), (18.0, 8.0))
    free = saved(s, pre, frame, "free-moved.pmxl")
    check((18.0, 8.0) in kxaccept.key_points(free), f"the free end did not move: {free}")
    check(kxaccept.elements_in(free) == 4, "moving free geometry dropped the mesh")
    kxaccept.wait_elements(s, frame, 4)

    # The square's lower right corner: the mesh no longer fits and goes.
    move_by_double_click(s, pre, view, (10, 0), (10.0, 0.5))
    kxaccept.wait_elements(s, frame, 0)
    s.screenshot("mesh-dropped")
    check(not kxaccept.analysis_enabled(s, frame), "解析開始 stays enabled without a mesh")
    moved = saved(s, pre, frame, "moved.pmxl")
    points = kxaccept.key_points(moved)
    check((10.0, 0.5) in points and (10.0, 0.0) not in points,
          f"the corner was not moved to (10, 0.5): {points}")
    check(kxaccept.elements_in(moved) == 0, "the saved model still holds the old mesh")
    pre.check_running()


kxaccept.main(scenario)
