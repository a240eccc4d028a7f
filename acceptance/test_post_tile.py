#!/usr/bin/python3
# Post's result windows restored from their icons and tiled from the Window menu on the analysed
# excavation example: the windows lie side by side without overlapping, each draws its model
# fitted to its new size, and the colour map's legend of 20 bands lies wholly on its window
# with every band's colour.
import kxaccept
from kxaccept import check, wait_until

RESTORED = [("主応力", "主応力(&O)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(&C)"), ("条件", "条件(&J)"),
            ("色分け", "色分け(&M)")]
SHOWN = ["変形図"] + [title for title, _ in RESTORED]


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(0, w) * max(0, h)


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and
            inner[0] + inner[2] <= outer[0] + outer[2] and
            inner[1] + inner[3] <= outer[1] + outer[3])


def drawn_extent(image, skip=None):
    """The box (x, y, w, h) of a picture's pixels unlike its background, those in `skip` (a box)
    left out."""
    w, h, rgb = image
    # The background is what the border shows most (a model may cover most of its window).
    border = (kxaccept.crop_box(image, (0, 0, w, 1))[2] +
              kxaccept.crop_box(image, (0, h - 1, w, 1))[2])
    background = kxaccept.commonest_colour((w, 2, border))
    xs, ys = [], []
    for y in range(h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        for x in range(w):
            if row[x * 3:x * 3 + 3] != background and not (skip and inside((x, y, 1, 1), skip)):
                xs.append(x)
                ys.append(y)
    check(xs, "the window draws nothing")
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    for title, item in RESTORED:
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window restored", lambda: s.extents(area)[3] >= 150)
    s.menu(frame, "図(&G)", "σy(&Y)")  # the colour map, active, on a varying component
    colour = s.find(frame, name="色分け", role=kxaccept.DRAWING_ROLES)
    legend = s.find(colour, name="凡例", role=kxaccept.DRAWING_ROLES)
    wait_until("the legend of 20 bands", lambda: legend.description.count("\n") == 19)
    before = {title: s.extents(s.find(frame, name=title, role=kxaccept.DRAWING_ROLES))
              for title in SHOWN}

    s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")
    areas = {title: s.find(frame, name=title, role=kxaccept.DRAWING_ROLES) for title in SHOWN}
    tiled = wait_until("the windows side by side", lambda: (lambda boxes: boxes if all(
        overlap(a, b) == 0 for i, a in enumerate(boxes.values())
        for b in list(boxes.values())[i + 1:]) else None)(
        {t: s.extents(a) for t, a in areas.items()}))
    s.screenshot("tiled")
    check(tiled != before, "tiling moved no window")
    for title, box in tiled.items():
        check(box[2] >= 150 and box[3] >= 100, f"the tiled {title} window is {box[2]}x{box[3]}")

    # The whole legend on the colour map, every band's colour in it.
    box = tiled["色分け"]
    legend_box = wait_until("the legend fitted to the tiled window",
                            lambda: (lambda l: l if inside(l, box) else None)(
                                s.extents(legend)))
    # A band's sample is a box of one colour; the text's smoothing makes scattered shades.
    counts = {}
    for c in kxaccept.colours_of(s.pixels(legend_box)):
        counts[c] = counts.get(c, 0) + 1
    samples = [c for c, n in counts.items() if n >= 25 and len(set(c)) > 1]
    print(f"legend {legend_box[2]}x{legend_box[3]} on a window {box[2]}x{box[3]}, "
          f"{len(samples)} sample colours")
    check(len(samples) >= 20,
          f"the tiled colour map's legend shows {len(samples)} band samples, not 20")

    # Each drawing fitted anew: the model fills most of its window one way, within it. The
    # condition window draws the model alone; the colour map beside its legend.
    for title, skip in (("条件", None), ("色分け", legend_box)):
        x, y, w, h = tiled[title]
        local_skip = skip and (skip[0] - x, skip[1] - y, skip[2], skip[3])
        ex, ey, ew, eh = drawn_extent(s.pixels(tiled[title]), local_skip)
        print(f"{title}: drawn {ew}x{eh} at {ex},{ey} in {w}x{h}")
        check(ew >= 0.6 * w or eh >= 0.6 * h,
              f"the {title} model fills {ew}x{eh} of its {w}x{h} window")
    post.check_running()


kxaccept.main(scenario)
