#!/usr/bin/python3
# pre's grid dialog, opened from the Settings menu: a finer pitch and drawing along the grid,
# taken with OK. The drawing window then shows the finer grid (twice the grid lines' pixels),
# and a segment drawn with two clicks anywhere has its ends on grid points in the saved file.
import kxaccept
from kxaccept import check, wait_until

PITCH = 5.0


def grid_pixels(s, area):
    # The drawing's right half: the palette floats over its upper left corner.
    x, y, w, h = s.extents(area)
    image = s.pixels((x + w // 2, y, w - w // 2, h))
    return kxaccept.count_unlike(image, kxaccept.commonest_colour(image))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    before = wait_until("the grid drawn", lambda: grid_pixels(s, area))

    s.menu(frame, "設定(&S)", "方眼紙設定(&G)...")
    dialog = pre.window(name="方眼紙設定", role="dialog")
    shown = s.find(dialog, "check box", "方眼紙を表示する(&V)")
    check(s.has_state(shown, s.atspi.STATE_CHECKED), "the grid is not shown at the start")
    s.replace_text(s.find(dialog, "text", "Ｘ方向方眼紙目盛長(&X)"), f"{PITCH:g}")
    s.replace_text(s.find(dialog, "text", "Ｙ方向方眼紙目盛長(&Y)"), f"{PITCH:g}")
    along = s.find(dialog, "check box", "方眼紙に沿って作図する(&A)")
    s.click(along)
    wait_until("drawing along the grid ticked",
               lambda: s.has_state(along, s.atspi.STATE_CHECKED))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the grid dialog to close", lambda: not s.showing(dialog))

    # Half the pitch: about twice the grid lines.
    after = wait_until("the finer grid drawn",
                       lambda: (lambda n: n if n > 1.6 * before else None)(grid_pixels(s, area)))
    s.screenshot("finer-grid")
    check(after < 2.6 * before, f"{after} grid pixels after halving the pitch, {before} before")

    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    # Points off the grid lines (a grid cell is some 30 pixels wide): the clicks go to the
    # nearest grid points.
    s.click_at(x + w * 3 // 10 + 7, y + h * 6 // 10 + 11)
    s.click_at(x + w * 6 // 10 - 9, y + h * 4 // 10 + 5)
    s.key("Escape")
    s.screenshot("segment-on-grid")

    saved = s.path("grid.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    check(len(keys) == 2 and kxaccept.step_segment_ends(dump, 1) == [(1, 2)],
          f"key points {keys} saved, not the two ends of one segment")
    for px, py in keys:
        for v in (px, py):
            check(abs(v / PITCH - round(v / PITCH)) < 1e-4,
                  f"the key point ({px}, {py}) is not on the {PITCH:g} grid")
    check(keys[0] != keys[1], "both clicks went to one grid point")
    pre.check_running()


kxaccept.main(scenario)
