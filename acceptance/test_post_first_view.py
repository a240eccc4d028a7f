#!/usr/bin/python3
# Post on the analysed square example, whose point load and distributed load act on the block's
# top: the first view of the deformation window and of the conditions window shows the load
# arrows above the model whole, so nothing is drawn on the drawing's top, left or right edge.
import kxaccept
from kxaccept import check, wait_until

EDGE = 3  # pixels along each edge that must stay background


def edges(image):
    w, h, _ = image
    return {"top": kxaccept.crop_box(image, (0, 0, w, EDGE)),
            "left": kxaccept.crop_box(image, (0, 0, EDGE, h)),
            "right": kxaccept.crop_box(image, (w - EDGE, 0, EDGE, h))}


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
        strips = edges(image)
        # The edges are the background's but for what is drawn on them.
        counts = {}
        for strip in strips.values():
            for c in kxaccept.colours_of(strip):
                counts[c] = counts.get(c, 0) + 1
        background = max(counts, key=counts.get)
        for side, strip in strips.items():
            drawn = kxaccept.count_unlike(strip, background)
            check(drawn == 0, f"{drawn} pixels drawn on the {side} edge of the {title} window: "
                              "the first view cuts the model's symbols")
        print(f"{title}: {image[0]}x{image[1]}, edges clear")
    post.check_running()


kxaccept.main(scenario)
