#!/usr/bin/python3
# Post on the analysed square example: the first view of the deformation window and of the
# conditions window fits the model into the drawing less 8 pixels on each side: the model's fill
# lies 8 pixels from the two edges on the side that decides the scale and centred between the
# other two.
import kxaccept
from kxaccept import check, wait_until

INSET = 8


def fill_box(image):
    """The bounding box (left, top, right, bottom) of the model's fill: the commonest colour but
    the background, which is the commonest along the drawing's edges."""
    w, h, _ = image
    colours = kxaccept.colours_of(image)
    edge = [colours[y * w + x] for y in range(h) for x in (0, 1, w - 2, w - 1)] + \
           [colours[y * w + x] for y in (0, 1, h - 2, h - 1) for x in range(w)]
    background = max(set(edge), key=edge.count)
    counts = {}
    for c in colours:
        if c != background:
            counts[c] = counts.get(c, 0) + 1
    fill = max(counts, key=counts.get)
    xs = [i % w for i, c in enumerate(colours) if c == fill]
    ys = [i // w for i, c in enumerate(colours) if c == fill]
    return min(xs), min(ys), max(xs), max(ys)


def scenario(s):
    model = s.solved_example("square_mesh.pmxl")
    summary = kxaccept.run_tool("postdump", model)
    check("1 point loads, 1 segment loads" in summary, "the square example lost its loads")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "square_mesh.pmxl" in frame.name)
    for title, item in (("変形図", "変形図(&D)"), ("条件", "条件(&J)")):
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size", lambda: s.extents(area)[3] >= 150)
        image = wait_until(f"the model drawn in the {title} window", lambda: (
            lambda i: i if kxaccept.count_unlike(i, kxaccept.commonest_colour(i)) > 1000
            else None)(s.pixels(s.extents(area))))
        s.screenshot(f"first-view-{title}")
        w, h, _ = image
        left, top, right, bottom = fill_box(image)
        gaps = {"left": left, "right": w - 1 - right, "top": top, "bottom": h - 1 - bottom}
        print(f"{title}: {w}x{h}, the model's fill {left},{top} to {right},{bottom}, gaps {gaps}")
        across, down = (gaps["left"], gaps["right"]), (gaps["top"], gaps["bottom"])
        deciding, other = (across, down) if max(across) <= max(down) else (down, across)
        # The fill stops a pixel inside the outline; the origin is rounded.
        check(all(abs(g - INSET) <= 2 for g in deciding),
              f"the {title} window leaves {deciding} pixels where the fit leaves {INSET}")
        check(abs(other[0] - other[1]) <= 2, f"the {title} window's model is not centred: {other}")
    post.check_running()


kxaccept.main(scenario)
