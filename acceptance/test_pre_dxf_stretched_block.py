#!/usr/bin/python3
# pre imports from its File menu a drawing whose block of an arc and a circle is inserted at
# 2 x 1, beside a line drawn as it is: nothing is refused, the line comes in, and the arc and the
# circle come in as the elliptic arcs they are (a quarter of the ellipse of axes 2 and 1, and the
# whole ellipse about (10, 0) in four quarters), in the saved model (pmxldump) and on the screen.
import ezdxf

import kxaccept
from kxaccept import check, wait_until


def write_drawing(s):
    path = s.path("stretched.dxf")
    d = ezdxf.new("R2000")
    b = d.blocks.new("ROUND")
    b.add_arc((0, 0), 1, 0, 90)
    b.add_circle((5, 0), 1)
    m = d.modelspace()
    m.add_line((0, -5), (10, -5))
    m.add_blockref("ROUND", (0, 0), dxfattribs={"xscale": 2, "yscale": 1})
    d.saveas(path)
    return path


def near(points, x, y):
    return any(abs(px - x) < 1e-4 and abs(py - y) < 1e-4 for px, py in points)


def scenario(s):
    drawing = write_drawing(s)
    pre = s.start("pre")
    frame = pre.window(role="frame")

    s.menu(frame, "ファイル(&F)", "DXFファイル読み込み(&D)...")
    s.file_dialog(pre, drawing)
    dialog = pre.window(name="DXFファイルの読み込み設定", role="dialog")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the read settings dialog to close", lambda: not s.showing(dialog))

    # The drawing window shows x -2 to 14, y -6 to 4: on screen the ellipse about (10, 0) passes
    # (11, 0.866); a circle of radius 2 there, the wrong shape, would pass (11, 1.732) instead.
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", (-2, -6, 14, 4))
    s.screenshot("stretched-imported")

    def drawn_near(x, y):
        px, py = view.at(x, y)
        w, h, rgb = s.pixels((px - 3, py - 3, 7, 7))
        return any(rgb[i:i + 3] != background for i in range(0, len(rgb), 3))

    bx, by = view.at(6, 2.5)
    background = s.pixels((bx, by, 1, 1))[2]
    check(drawn_near(11, 0.866), "nothing drawn at (11, 0.866) on the ellipse about (10, 0)")
    check(not drawn_near(11, 1.732), "something drawn at (11, 1.732), off the ellipse")
    saved = s.path("stretched.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    curves = kxaccept.step_curves(dump, 1)
    check(all(kind == "ellipse" for _, kind, _, _ in curves),
          f"circular arcs came in: {curves}")
    about = sorted((cx, cy) for _, _, cx, cy in curves)
    check(about == [(0.0, 0.0)] + [(10.0, 0.0)] * 4,
          f"elliptic arcs about {about}, not one about (0, 0) and four about (10, 0)")
    check(len(kxaccept.step_segment_ends(dump, 1)) == 6,
          "the line, the arc and the circle's four quarters were not all saved")
    h = 0.5 ** 0.5
    for x, y, what in ((0, -5, "the line's start"), (10, -5, "the line's end"),
                       (2, 0, "the arc's start"), (0, 1, "the arc's end"),
                       (10 + 2 * h, h, "the circle's point at 45 degrees"),
                       (10 - 2 * h, -h, "the circle's point at 225 degrees")):
        check(near(keys, x, y), f"no key point at ({x:.4f}, {y:.4f}), {what}: {keys}")
    check(len(keys) == 8, f"{len(keys)} key points saved, not 8")
    pre.check_running()


kxaccept.main(scenario)
