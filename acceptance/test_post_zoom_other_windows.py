#!/usr/bin/python3
# Post's zoom modes hold the mouse of the whole program. On the analysed excavation example, in
# zoom-in mode: a click on the contour legend, which lies over the drawing, zooms the drawing in
# about that point, the legend stays where it was and the mode stays on; a click on the values
# window's table, a window of its own, only ends the mode: the row clicked is not chosen.
import kxaccept
from kxaccept import check, table_cells, wait_settled, wait_until


def zoom_in(s, frame):
    s.menu(frame, "ズーム(&Z)", "拡大(&I)")
    item = s.menu_item(frame, "ズーム(&Z)", "拡大(&I)")
    wait_until("拡大 checked", lambda: s.has_state(item, s.atspi.STATE_CHECKED))
    return item


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post, frame, area = kxaccept.post_contours(s, model)
    legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)
    wait_until("the legend's rows", lambda: legend.description)
    box = s.extents(area)
    placed = s.extents(legend)
    before = wait_settled("the contours drawn", lambda: s.pixels(box))

    item = zoom_in(s, frame)
    lx, ly, lw, lh = placed
    s.click_at(lx + lw // 2, ly + lh // 2)
    wait_until("the drawing zoomed in about the click",
               lambda: kxaccept.count_changed(s.pixels(box), before) > 500)
    s.screenshot("legend-click-zoomed")
    check(s.has_state(item, s.atspi.STATE_CHECKED), "the click on the legend ended the zoom mode")
    check(s.extents(legend) == placed, f"the legend moved from {placed} to {s.extents(legend)}")

    # The values window (its menu ends the mode) with one picked node in its table.
    values = kxaccept.open_values_window(s, frame)
    wait_until("拡大 unchecked", lambda: not s.has_state(item, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(values)
    s.click_at(x + w // 2, y + h // 2)
    table = s.find(post.window(name="値出力", role=("dialog", "frame", "window")), "table")
    rows = wait_until("the picked node in the table", lambda: table_cells(table) or None)
    cell = table.queryTable().getAccessibleAt(0, 1)
    check(table.queryTable().nSelectedRows == 0, "a row of the new table is chosen already")

    item = zoom_in(s, frame)
    s.click(cell)
    wait_until("the click on the table ended the zoom mode",
               lambda: not s.has_state(item, s.atspi.STATE_CHECKED))
    s.screenshot("table-click-ended-mode")
    check(table_cells(table) == rows, f"the table now lists {table_cells(table)}, not {rows}")
    check(table.queryTable().nSelectedRows == 0 and
          not s.has_state(cell, s.atspi.STATE_SELECTED), "the click chose the table's row")
    post.check_running()


kxaccept.main(scenario)
