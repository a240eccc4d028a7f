#!/usr/bin/python3
# An embankment analysed elasto-plastically (Huber-Von Mises) with a heavy load on its crest, so
# that its fill yields under the crest, analysed by Runvik and opened in Post: the colour map's
# seventh component is called 破壊域 in the menu, and the outline of the yielded zone it draws in
# red is a smooth curve: measured over 7 pixels either side, it turns by less than 60 degrees
# everywhere but where the closed curve's two ends meet, where the broken line through the edge
# midpoints turned by 90 degrees at the corners of the yielded parts.
# Evidence: the menu item's name, the colour map window's pixels, screenshots.
import math

import kxaccept
from kxaccept import check, wait_until

RED = b"\xff\x00\x00"
RING = (6.0, 8.5)  # how far from a point of the line its two arms are looked at, in pixels


def arms(red, x, y):
    """The directions (degrees) of the groups of red pixels on the ring around (x, y)."""
    found = []
    for dx in range(-9, 10):
        for dy in range(-9, 10):
            if RING[0] <= math.hypot(dx, dy) <= RING[1] and (x + dx, y + dy) in red:
                found.append(math.degrees(math.atan2(dy, dx)) % 360)
    found.sort()
    groups = []
    for a in found:
        if groups and a - groups[-1][-1] <= 20:
            groups[-1].append(a)
        else:
            groups.append([a])
    if len(groups) > 1 and groups[0][0] + 360 - groups[-1][-1] <= 20:
        groups[0] = [a - 360 for a in groups[-1]] + groups[0]
        groups.pop()
    return [sum(g) / len(g) for g in groups]


def turns(image):
    """The turns of the red line (degrees) at the points where it passes through (two arms):
    [(turn, (x, y))], and the count of red pixels."""
    w, _, _ = image
    red = {(i % w, i // w) for i, c in enumerate(kxaccept.colours_of(image)) if c == RED}
    found = []
    for x, y in sorted(red)[::3]:
        a = arms(red, x, y)
        if len(a) != 2:
            continue
        between = abs(a[0] - a[1]) % 360
        found.append((abs(180 - min(between, 360 - between)), (x, y)))
    return found, len(red)


def scenario(s):
    model = s.path("plastic.pmxl")
    kxaccept.run_tool("embankment_model", "--plastic", model)
    kxaccept.run_offscreen("Runvik", model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "plastic.pmxl" in frame.name)
    s.menu(frame, "表示(&V)", "色分け(&M)")
    area = s.find(frame, name="色分け", role=kxaccept.DRAWING_ROLES)
    wait_until("the colour map at a usable size", lambda: s.extents(area)[3] >= 300)
    s.menu(frame, "図(&G)", "破壊域")
    box = s.extents(area)
    image = wait_until("the outline drawn", lambda: (lambda i: i if turns(i)[1] > 200 else None)(
        s.pixels(box)))
    shot = s.screenshot("failure-zone")
    print(f"the colour map with the yielded zone's outline: {shot}")
    found, count = turns(image)
    worst, where = max(found)
    print(f"{count} red pixels, {len(found)} points along the line, the sharpest turn {worst:.0f} "
          f"degrees at {where}")
    check(len(found) >= 30, f"only {len(found)} points along the outline")
    # A closed chain's curve starts and ends at its first point, where its two ends meet at an
    # angle; everywhere else it turns gently.
    corners = [(t, p) for t, p in found
               if t >= 60 and math.hypot(p[0] - where[0], p[1] - where[1]) > 25]
    check(not corners, f"the outline has corners away from where its ends meet: {corners[:5]}")
    post.check_running()


kxaccept.main(scenario)
