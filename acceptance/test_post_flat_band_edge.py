#!/usr/bin/python3
# Post's colour map on a block pressed uniformly from its right side (σx is -100 in every
# element): with the levels set by hand to -103 .. -97 in 7 bands (one apart, range fixed), -100
# lies exactly on the edge between the bands that start at -101 and at -100. The block is filled
# in the colour of the lower of the two, the legend's row of -101, not the row of -100.
import re

import kxaccept
from kxaccept import check, wait_until

LEVELS_ITEM = "表示成分等の設定(&L)..."
LEVELS = "表示成分等の設定"
# Band k starts at -103 + k: -100 is the edge between band 2 and band 3.
LOWEST, HIGHEST, COUNT = -103, -97, 7
BELOW_EDGE, ABOVE_EDGE = 2, 3


def legend_rows(legend):
    return [r.strip() for r in legend.description.split("\n")] if legend.description else []


def coloured(c):
    """A swatch's colour: neither the legend's white, black and grey nor anti-aliased text."""
    return max(c) - min(c) > 40


def swatch_colours(s, legend):
    """The legend's swatch colours from top to bottom, read down its most coloured column."""
    w, h, rgb = s.pixels(s.extents(legend))
    pixel = lambda x, y: rgb[(y * w + x) * 3:(y * w + x) * 3 + 3]
    column = max(range(w), key=lambda x: sum(coloured(pixel(x, y)) for y in range(h)))
    out = []
    for y in range(h):
        c = pixel(column, y)
        if coloured(c) and (not out or out[-1] != c):
            out.append(c)
    return out


def interior(s, area, fx, fy):
    """The commonest colour of a small patch of the drawing at fractions of its size."""
    x, y, w, h = s.extents(area)
    return kxaccept.commonest_colour(s.pixels((x + int(w * fx) - 3, y + int(h * fy) - 3, 7, 7)))


def scenario(s):
    model = s.path("band.pmxl")
    kxaccept.run_tool("band_model", model)
    kxaccept.run_offscreen("Runvik", model)
    summary = kxaccept.run_tool("postdump", model)
    check(re.search(r"sxx -100 \.\. -100 ", summary), "σx of the pressed block is not -100")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "band.pmxl" in frame.name)
    s.menu(frame, "表示(&V)", "色分け(&M)")
    area = s.find(frame, name="色分け", role=kxaccept.DRAWING_ROLES)
    wait_until("the colour map at a usable size", lambda: s.extents(area)[3] >= 150)
    legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)
    if not s.has_state(s.menu_item(frame, "図(&G)", "σx(&X)"), s.atspi.STATE_CHECKED):
        s.menu(frame, "図(&G)", "σx(&X)")
    wait_until("the legend of σx", lambda: legend_rows(legend))

    # The levels by hand, the range fixed.
    s.menu(frame, "図(&G)", LEVELS_ITEM)
    dialog = post.window(name=LEVELS, role="dialog")
    s.replace_text(s.find(dialog, "text", re.compile(r"^最小値")), str(LOWEST))
    s.replace_text(s.find(dialog, "text", re.compile(r"^最大値")), str(HIGHEST))
    s.replace_text(s.find(dialog, "text", re.compile(r"^分割数")), str(COUNT))
    fix = s.find(dialog, "check box", "範囲を固定")
    if not s.has_state(fix, s.atspi.STATE_CHECKED):
        s.click(fix)
        wait_until("the range fixed", lambda: s.has_state(fix, s.atspi.STATE_CHECKED))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the level dialog to close", lambda: not s.showing(dialog))
    wanted = [f"{LOWEST + k:.3f}" for k in range(COUNT)]
    rows = wait_until("the legend of the typed levels",
                      lambda: (lambda r: r if r == wanted else None)(legend_rows(legend)))

    swatches = wait_until("a swatch for every band", lambda: (
        lambda c: c if len(c) == COUNT else None)(swatch_colours(s, legend)))
    below, above = swatches[BELOW_EDGE], swatches[ABOVE_EDGE]
    check(below != above, "the two bands at the edge share a colour")
    # The block is fitted centred: the window's middle and points left and right of it lie in
    # the block, whose σx is the same everywhere.
    fill = wait_settled_fill(s, area)
    s.screenshot("flat-band-edge")
    print(f"legend {rows}; band {BELOW_EDGE} {below.hex()}, band {ABOVE_EDGE} {above.hex()}, "
          f"block {[c.hex() for c in fill]}")
    check(all(c != above for c in fill),
          f"the block at -100 is filled in the colour of the band from {rows[ABOVE_EDGE]}")
    check(all(c == below for c in fill),
          f"the block at -100 is filled in {[c.hex() for c in fill]}, not in the colour "
          f"{below.hex()} of the band from {rows[BELOW_EDGE]}")
    post.check_running()


def wait_settled_fill(s, area):
    """The block's colour at three points of the drawing, once two readings agree."""
    read = lambda: [interior(s, area, fx, 0.5) for fx in (0.3, 0.5, 0.7)]
    return kxaccept.wait_settled("the colour map painted", read)


kxaccept.main(scenario)
