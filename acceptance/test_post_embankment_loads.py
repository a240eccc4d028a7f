#!/usr/bin/python3
# An embankment whose crest carries a load with value points inside it (0 at both ends, 40 at
# x = 16, 30 at x = 18, straight between them) and whose left slope carries a load in global mode
# (20 vertically at inclination 0), analysed by the solver driver Runvik and opened in Post's
# conditions window (条件): the crest's load is drawn as the solver takes it, with arrows
# between its ends and the longest one at x = 16 (it used to show no arrow at all: its ends are
# 0); the slope's arrows stand vertical, the load's stored direction, not across the slope.
# Evidence: the conditions window's pixels (the arrows' colours), screenshots.
import math

import kxaccept
from kxaccept import check, wait_until

DISTRIBUTED = b"\x00\x80\x00"  # colour entry 8: loads given point by point
NORMAL = b"\x00\xff\x00"  # colour entry 6: a segment load's first component


def components(image, colour):
    """The 8-connected groups of pixels of `colour`: lists of (x, y)."""
    w, h, _ = image
    colours = kxaccept.colours_of(image)
    left = {(i % w, i // w) for i, c in enumerate(colours) if c == colour}
    groups = []
    while left:
        todo = [left.pop()]
        group = []
        while todo:
            x, y = todo.pop()
            group.append((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q in left:
                        left.remove(q)
                        todo.append(q)
        groups.append(group)
    return groups


def upright(group):
    xs = [p[0] for p in group]
    ys = [p[1] for p in group]
    return max(xs) - min(xs) <= 8 and max(ys) - min(ys) >= 9


def axis_degrees(group):
    """The direction of a group's longest extent, in degrees from the screen's x axis (0-180,
    screen y downwards)."""
    n = len(group)
    mx = sum(p[0] for p in group) / n
    my = sum(p[1] for p in group) / n
    sxx = sum((p[0] - mx) ** 2 for p in group)
    syy = sum((p[1] - my) ** 2 for p in group)
    sxy = sum((p[0] - mx) * (p[1] - my) for p in group)
    return math.degrees(0.5 * math.atan2(2 * sxy, sxx - syy)) % 180


def scenario(s):
    model = s.path("embankment.pmxl")
    kxaccept.run_tool("embankment_model", "--meshed", model)
    kxaccept.run_offscreen("Runvik", model)
    post = s.start("Post", model)
    post_frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "embankment.pmxl" in post_frame.name)
    s.menu(post_frame, "表示(&V)", "条件(&J)")
    area = s.find(post_frame, name="条件", role=kxaccept.DRAWING_ROLES)
    wait_until("the conditions window at a usable size", lambda: s.extents(area)[3] >= 300)
    box = s.extents(area)
    # Upright and narrow: the restraint marks, of the same colour, are 11 pixels wide.
    arrows = wait_until("the crest's arrows drawn", lambda: (lambda g: g if len(g) >= 3 else None)(
        [c for c in components(s.pixels(box), DISTRIBUTED) if upright(c)]))
    shot = s.screenshot("conditions")
    print(f"the conditions window with the crest's and the slope's arrows: {shot}")

    # The crest's arrows: one at each station between its ends, tall and narrow, in a row.
    crest = sorted(arrows, key=lambda g: min(p[0] for p in g))
    spans = [(min(p[0] for p in g), max(p[0] for p in g), min(p[1] for p in g),
              max(p[1] for p in g)) for g in crest]
    print("crest arrows (x0, x1, y0, y1):", spans)
    centres = [(x0 + x1) / 2 for x0, x1, _, _ in spans]
    steps = [b - a for a, b in zip(centres, centres[1:])]
    check(max(steps) - min(steps) <= 2, f"the crest's arrows are not evenly spaced: {centres}")
    # Stations 1 .. n-1 of the crest (its ends carry 0): the crest runs from one station before
    # the first arrow to one after the last.
    step = sum(steps) / len(steps)
    start, end = centres[0] - step, centres[-1] + step
    lengths = [y1 - y0 for _, _, y0, y1 in spans]
    longest = centres[lengths.index(max(lengths))]
    at = 10 + 10 * (longest - start) / (end - start)
    check(abs(at - 16) <= 10 / len(centres), f"the longest arrow stands at x = {at:.1f}, not 16")

    # The slope's arrows: vertical lines of the first component's colour.
    slope = [g for g in components(s.pixels(box), NORMAL) if len(g) >= 10]
    angles = [axis_degrees(g) for g in slope]
    print("slope arrows' directions (degrees):", [round(a) for a in angles])
    check(len(slope) >= 3, f"{len(slope)} arrows along the slope")
    for a in angles:
        check(abs(a - 90) <= 8, f"a slope arrow lies at {a:.0f} degrees, not vertical")


kxaccept.main(scenario)
