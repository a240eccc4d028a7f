#!/usr/bin/python3
# Post's values window on the analysed two-step excavation example: the displacement table first
# opens at the frame's bottom-right corner; moved elsewhere by the user, it stays there when the
# window builds it again for the next step; the value sheet keeps a place of its own, and stays
# where it was moved when the previous step is shown.
import kxaccept
from kxaccept import check, table_cells, wait_until

TABLE_PLACE = (100, 560)  # clear of the menu bar and of the click
SHEET_PLACE = (420, 140)


def list_window(s, post, title):
    """The shown top-level window of a list (a table or the sheet) titled `title`."""
    return wait_until(f"the window {title!r} shown", lambda: next(
        (w for w in post.windows() if w.name == title and s.showing(w)), None))


def at(s, window, place):
    return tuple(s.extents(window)[:2]) == place


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    desktop = kxaccept.Desktop()
    values = kxaccept.open_values_window(s, frame)
    x, y, w, h = s.extents(values)

    # A click picks the middle node: its table opens at the frame's bottom-right corner.
    s.click_at(x + w // 2, y + h // 2)
    table = list_window(s, post, "値出力")
    first = wait_until("the picked node in the table",
                       lambda: table_cells(s.find(table, "table")) or None)
    fx, fy, fw, fh = s.extents(frame)
    tx, ty, tw, th = s.extents(table)
    print("frame", (fx, fy, fw, fh), "table", (tx, ty, tw, th))
    check((tx + tw, ty + th) == (fx + fw, fy + fh),
          f"the table's corner {(tx + tw, ty + th)} is not the frame's {(fx + fw, fy + fh)}")
    s.screenshot("table-at-the-frames-corner")

    # Moved by the user, it stays there when the next step's table is built.
    desktop.move("値出力", TABLE_PLACE)
    wait_until("the table where it was moved", lambda: at(s, table, TABLE_PLACE))
    s.menu(frame, "表示(&V)", "次のステップ(&N)")
    # The node's displacements of step 2 in a table built anew.
    table = wait_until("the node's values of step 2 in the table", lambda: next(
        (w for w in post.windows() if w.name == "値出力" and s.showing(w)
         and (lambda r: r and r != first)(table_cells(s.find(w, "table")))), None))
    rows = table_cells(s.find(table, "table"))
    print("step 1:", first, "step 2:", rows, "at", s.extents(table))
    check(at(s, table, TABLE_PLACE), f"step 2's table is at {s.extents(table)[:2]}")
    s.screenshot("table-moved-stays-at-step-2")

    # The sheet has a place of its own: first at the corner, then where it is moved, and there
    # when the window builds it again for step 1.
    s.menu(frame, "図(&G)", "応力(&S)")
    wait_until("the table closed", lambda: not any(
        s.showing(w) for w in post.windows() if w.name == "値出力"))
    s.drag((x + 4, y + 4), (x + w - 4, y + h - 4))
    sheet = list_window(s, post, "ｻﾝﾌﾟﾘﾝｸﾞ点での値")
    step2 = wait_until("the Gauss points on the sheet",
                       lambda: table_cells(s.find(sheet, "table", "直応力")) or None)
    sx, sy, sw, sh = s.extents(sheet)
    check((sx + sw, sy + sh) == (fx + fw, fy + fh),
          f"the sheet's corner {(sx + sw, sy + sh)} is not the frame's {(fx + fw, fy + fh)}")
    desktop.move("ｻﾝﾌﾟﾘﾝｸﾞ点での値", SHEET_PLACE)
    wait_until("the sheet where it was moved", lambda: at(s, sheet, SHEET_PLACE))
    s.menu(frame, "表示(&V)", "前のステップ(&B)")
    sheet = wait_until("step 1's values on the sheet", lambda: next(
        (w for w in post.windows() if w.name == "ｻﾝﾌﾟﾘﾝｸﾞ点での値" and s.showing(w)
         and (lambda r: r and r != step2)(table_cells(s.find(w, "table", "直応力")))), None))
    check(at(s, sheet, SHEET_PLACE), f"step 1's sheet is at {s.extents(sheet)[:2]}")
    s.screenshot("sheet-moved-stays-at-step-1")
    post.check_running()


kxaccept.main(scenario)
