#!/usr/bin/python3
# Post on step 1 of the analysed excavation example, where τxy is round-off (postdump's range is
# flat) and σy varies: in the colour map and the contour window, σy shows its many levels, while
# τxy is one level that the legend calls constant ("0.000 （一定）"), drawn in one colour without
# contour lines.
import re

import kxaccept
from kxaccept import check, wait_until

CONSTANT = "0.000 （一定）"


def legend_text(s, legend):
    return legend.description


def drawing_beside_legend(s, area, legend):
    """The window's drawing right of its legend."""
    x, y, w, h = s.extents(area)
    lx, ly, lw, lh = s.extents(legend)
    left = lx + lw + 4 - x
    return kxaccept.crop_box(s.pixels((x, y, w, h)), (left, 0, w - left, h))


def show_component(s, frame, item, legend, wanted):
    s.menu(frame, "図(&G)", item)
    return wait_until(f"the legend of {item}", lambda: (
        lambda t: t if wanted(t) else None)(legend_text(s, legend)))


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    summary = kxaccept.run_tool("postdump", model)
    check("shown step: 1" in summary, "Post would not open on step 1")
    low, high = map(float, re.search(r"sxy (\S+) \.\. (\S+)", summary).groups())
    check(high - low < 1e-6, f"τxy of step 1 runs from {low} to {high}: not constant")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    for title, item in (("色分け", "色分け(&M)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(&C)")):
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size", lambda: s.extents(area)[3] >= 150)
        legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)

        levels = show_component(s, frame, "σy(&Y)", legend, lambda t: t.count("\n") >= 9)
        varied = kxaccept.distinct_colours(drawing_beside_legend(s, area, legend))
        said = show_component(s, frame, "τxy(&T)", legend, lambda t: t == CONSTANT)
        check(varied >= 8, f"σy shows in {varied} colours only in the {title} window")
        # One colour for the mesh, with its outline on the background.
        flat = wait_until(f"the {title} window to draw τxy in one colour", lambda: (
            lambda n: n if n <= 4 else None)(
            kxaccept.distinct_colours(drawing_beside_legend(s, area, legend))))
        s.screenshot(f"constant-{title}")
        print(f"{title}: σy in {varied} colours ({levels.count(chr(10)) + 1} levels), "
              f"τxy in {flat} ({said!r})")
    post.check_running()


kxaccept.main(scenario)
