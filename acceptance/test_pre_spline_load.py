#!/usr/bin/python3
# A distributed load with two value points inside the excavated surface of the excavation example:
# 10 at the surface's start, 40 at L 0.3, 20 at L 0.6 and 30 at its end. Laid with the spline (the
# dialog's default) its arrows on the screen and the value the solver input takes at the
# surface's middle node follow the load curve whose ends match the cubic through the four
# points (28.13 at the middle, 11.59 at L 0.8; a natural spline gives 27.69 and 18.96); laid
# again with linear interpolation, both stay on the straight lines through the points (26.67).
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)  # the view the load window is given: x0, y0, x1, y1
DIALOG = "分布荷重設定"
POINT = "分布荷重"
BETWEEN = "値点は要素の節点上にありません。"
ENDS = (10.0, 30.0)
INNER = ((0.3, 40.0), (0.6, 20.0))
POINTS = [(0.0, ENDS[0]), *INNER, (1.0, ENDS[1])]


def part_spline(xs, ys):
    """Coefficients (b, c, d) of the load curve through four or more points: the tridiagonal
    spline whose end conditions follow the cubics through the first and the last four points."""
    n = len(xs)
    b, c, d = [0.0] * n, [0.0] * n, [0.0] * n
    d[0] = xs[1] - xs[0]
    c[1] = (ys[1] - ys[0]) / d[0]
    for i in range(1, n - 1):
        d[i] = xs[i + 1] - xs[i]
        b[i] = 2 * (d[i - 1] + d[i])
        c[i + 1] = (ys[i + 1] - ys[i]) / d[i]
        c[i] = c[i + 1] - c[i]
    b[0], b[n - 1] = -d[0], -d[n - 2]
    c[0] = (c[2] / (xs[3] - xs[1]) - c[1] / (xs[2] - xs[0])) * d[0] ** 2 / (xs[3] - xs[0])
    c[n - 1] = -(c[n - 2] / (xs[n - 1] - xs[n - 3]) - c[n - 3] / (xs[n - 2] - xs[n - 4])) \
        * d[n - 2] ** 2 / (xs[n - 1] - xs[n - 4])
    for i in range(1, n):
        t = d[i - 1] / b[i - 1]
        b[i] -= t * d[i - 1]
        c[i] -= t * c[i - 1]
    c[n - 1] /= b[n - 1]
    for i in range(n - 2, -1, -1):
        c[i] = (c[i] - d[i] * c[i + 1]) / b[i]
    b[n - 1] = (ys[n - 1] - ys[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2 * c[n - 1])
    for i in range(n - 1):
        b[i] = (ys[i + 1] - ys[i]) / d[i] - d[i] * (c[i + 1] + 2 * c[i])
        d[i] = (c[i + 1] - c[i]) / d[i]
        c[i] = 3 * c[i]
    c[n - 1], d[n - 1] = 3 * c[n - 1], d[n - 2]
    return b, c, d


COEFFICIENTS = part_spline([p[0] for p in POINTS], [p[1] for p in POINTS])


def spline(t):
    i = next((k for k in range(len(POINTS) - 1) if POINTS[k][0] <= t <= POINTS[k + 1][0]),
             len(POINTS) - 1)
    b, c, d = (x[i] for x in COEFFICIENTS)
    h = t - POINTS[i][0]
    return POINTS[i][1] + h * (b + h * (c + h * d))


def linear(t):
    for (t0, v0), (t1, v1) in zip(POINTS, POINTS[1:]):
        if t <= t1:
            return v0 + (v1 - v0) * (t - t0) / (t1 - t0)
    return POINTS[-1][1]


def command(s, frame, popup, item):
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def message_box(s, pre, text):
    for w in pre.windows():
        if w.getRoleName() in ("alert", "dialog") and any(
                text in s.text_of(l) for l in s.find_all(w, "label")):
            return w
    return None


def lay_load(s, pre, frame, interpolation):
    """The surface's load laid through the dialog: its end values, then the two inner points."""
    command(s, frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name=DIALOG, role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys", lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    for row, value in enumerate(ENDS):
        s.type_text(f"{value:g}")
        s.key("Return")
        if row == 0:
            s.atspi.Registry.generateKeyboardEvent(0xFF54, None, s.atspi.KEY_SYM)  # down
    for k, (at, value) in enumerate(INNER):
        s.click(s.find(dlg, "push button", "点追加(A)..."))
        point = pre.window(name=POINT, role="dialog")
        s.replace_text(s.find(point, "text", "L"), f"{at}")
        s.replace_text(s.find(point, "text", "直交σn/y方向荷重"), f"{value:g}")
        s.click(s.find(point, "push button", "OK"))
        # The example has its mesh: the points lie between the surface's nodes, which is told.
        box = wait_until("the between-nodes note", lambda: message_box(s, pre, BETWEEN))
        s.click(s.find(box, "push button", "OK"))
        wait_until(f"{3 + k} rows", lambda: len(kxaccept.table_cells(table)) == 3 + k)
    radio = s.find(dlg, "radio button", interpolation)
    s.click(radio)
    wait_until(f"{interpolation} chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))


def arrow_lengths(s, loads):
    """(surface parameter, arrow length in pixels) of every normal arrow standing on the
    surface y = 5 between x = 0 and 10: the runs of the arrows' green above the surface."""
    (x0, y), (x1, _) = loads.at(0.0, 5.0), loads.at(10.0, 5.0)
    box = (x0 - 3, y - 60, x1 - x0 + 7, 58)
    w, h, rgb = s.pixels(box)

    def green(i, j):
        r, g, b = rgb[(j * w + i) * 3:(j * w + i) * 3 + 3]
        return g >= 96 and r <= 64 and b <= 64

    columns = []
    for i in range(w):
        rows = [j for j in range(h) if green(i, j)]
        columns.append(max(rows) - min(rows) + 1 if rows else 0)
    # An arrow's shaft is the tallest column of its run of green columns.
    arrows, run = [], []
    for i, length in enumerate(columns + [0]):
        if length:
            run.append((length, i))
        elif run:
            length, at = max(run)
            arrows.append(((box[0] + at - x0) / (x1 - x0), length))
            run = []
    return arrows


def surface_values(s, model):
    """Every value the saved solver input gives the surface's edge-load records."""
    dump = kxaccept.run_tool("pmxldump", model)
    values = []
    for line in re.findall(r"edge load \d+ \d+ \d+:(.*)", dump):
        values += [float(v) for v in line.split()[:3]]
    return values


def fits(arrows, curve):
    """The worst gap in pixels between the arrows' lengths and the curve's (shafts of 18 pixels
    at 40), past the one offset that the head and the surface's line give every arrow alike."""
    # The surface runs either way; the curve is symmetric only about its middle.
    best = None
    for flip in (False, True):
        gaps = sorted(length - curve(1 - t if flip else t) * 18 / 40 for t, length in arrows)
        offset = gaps[len(gaps) // 2]
        worst = max(abs(g - offset) for g in gaps)
        best = worst if best is None else min(best, worst)
    return best


def scenario(s):
    results = {}
    for name, interpolation, curve, other in (
            ("spline", "スプライン補間をする(&S)", spline, linear),
            ("linear", "線形補間をする(&I)", linear, spline)):
        model = s.path(f"{name}.pmxl")
        shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
        pre = s.start("pre", model)
        frame = pre.window(role="frame")
        wait_until("the model in pre's title", lambda: name in frame.name)
        loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
        loads.pick(5.0, 5.0)  # the excavated surface, y = 5
        lay_load(s, pre, frame, interpolation)
        shot = s.screenshot(f"{name}-load")
        print(f"the {name} load's arrows on the surface: {shot}")
        arrows = wait_until("the arrows drawn",
                            lambda: (lambda a: a if len(a) >= 5 else None)(arrow_lengths(s, loads)))
        near, far = fits(arrows, curve), fits(arrows, other)
        check(near <= 1.5 and near < far,
              f"the {name} load's arrows {arrows} are {near:.1f} px off its curve, "
              f"{far:.1f} px off the other")
        before = os.path.getmtime(model)
        s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
        s.wait_for_file(model, newer_than=before)
        results[name] = surface_values(s, model)
        pre.stop()
    # The middle node (x = 5, t = 0.5): the curve's value reaches the solver.
    check(any(abs(v - spline(0.5)) < 0.01 for v in results["spline"]),
          f"no {spline(0.5):.2f} in the spline load's edge values {results['spline']}")
    check(any(abs(v - linear(0.5)) < 0.01 for v in results["linear"]),
          f"no {linear(0.5):.2f} in the linear load's edge values {results['linear']}")
    check(max(results["linear"]) <= 40.0 + 1e-3,
          f"the linear load's values pass the typed peak: {results['linear']}")
    print(f"middle node: spline {spline(0.5):.2f}, linear {linear(0.5):.2f}")


kxaccept.main(scenario)
