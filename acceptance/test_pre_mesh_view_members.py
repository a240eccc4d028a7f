#!/usr/bin/python3
# pre's mesh view for other solvers on a block meshed by the mesh generator with beams along two
# sides and a wire along the third (beam_mesh_model: four quadrilaterals; the members' line
# elements are not in the generated mesh, the export adds the beams' own): it opens at the drawing
# window's scale and centre, draws the elements' outlines and no line from a beam element to node
# 1 at the block's lower left corner, and its status bar counts the four elements of the generated
# mesh, not the beam line elements the export adds.
# Evidence: the mesh view's pixels and its status bar.
import re

import kxaccept
from kxaccept import check, wait_until

RANGE = (-4.0, -4.0, 14.0, 14.0)  # the world the drawing window shows: x0, y0, x1, y1
MESH = (128, 0, 0)  # colour entry 13
IDLE = "他ｿﾙﾊﾞｰ用にﾒｯｼｭﾃﾞｰﾀﾌｧｲﾙを作成"


def labels(s, frame):
    return [l.name for l in s.find_all(frame, "label")]


def mesh_pixels(s, centre):
    x, y = centre
    _, _, rgb = s.pixels((x - 3, y - 3, 7, 7))
    return sum(1 for i in range(0, len(rgb), 3) if tuple(rgb[i:i + 3]) == MESH)


def scenario(s):
    model = s.path("beam-mesh.pmxl")
    kxaccept.run_tool("beam_mesh_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "beam-mesh -" in frame.name)
    step = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)

    s.menu(frame, "ファイル(&F)", "他ｿﾙﾊﾞｰ用に出力(&E)...")
    wait_until("the mesh view's prompt", lambda: IDLE in labels(s, frame))
    at = step.taken_by(s.find(frame, name="その他ソルバー"))

    # The elements' sides where the drawing window would show them.
    for p in ((2.5, 0), (10, 2.5), (5, 7.5), (7.5, 10)):
        wait_until(f"the mesh drawn at {p}", lambda: mesh_pixels(s, at(*p)) > 0)
    s.screenshot("mesh-view")
    # Inside the elements, along the lines that beam elements drawn to node 1 at (0, 0) would
    # take from the beam nodes (10, 10), (10, 7.5) and (7.5, 10).
    for p in ((2.8, 2.8), (7.2, 7.2), (4.0, 1.0), (6.0, 1.5), (1.0, 4.0), (1.5, 6.0)):
        n = mesh_pixels(s, at(*p))
        check(n == 0, f"{n} mesh pixels at {p}, inside the elements")
    counts = [m.group(1) for l in labels(s, frame) if l for m in [re.search(r"要素数\s*(\d+)", l)]
              if m]
    check(counts == ["4"], f"the status bar counts the elements as {counts}, not 4")
    pre.check_running()


kxaccept.main(scenario)
