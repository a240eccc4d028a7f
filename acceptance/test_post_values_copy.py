#!/usr/bin/python3
# Post on the analysed excavation example as a user meets its values window and File menu: a
# click picks a node and its table opens wholly on the screen; 図 → 数値複写 puts the table on the
# clipboard as text (the picked node's row); the File menu lists the one recent file and no
# empty slots; the save dialog of the print work shows its file list's columns whole.
import re

import kxaccept
from kxaccept import check, table_cells, wait_until

SCREEN = (1280, 1024)  # the harness's display


def inside(box, outer):
    x, y, w, h = box
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)

    # The File menu: the model opened from the command line, and nothing for empty slots.
    s.menu(frame, "ファイル(&F)", )
    items = wait_until("the File menu open", lambda: [
        i.name for i in s.find_all(s.find(frame, "menu bar"), "menu item", showing=False)
        if re.match(r"^&?\d ", i.name or "")] or None)
    print("recent files in the File menu:", items)
    check(len(items) == 1 and items[0].endswith("excavation.pmxl"),
          f"the File menu lists {items}")
    s.key("Escape")

    values = kxaccept.open_values_window(s, frame)
    x, y, w, h = s.extents(values)
    s.click_at(x + w // 2, y + h // 2)
    table_window = post.window(name="値出力", role=("dialog", "frame", "window"))
    table = s.find(table_window, "table")
    rows = wait_until("the picked node in the table", lambda: table_cells(table) or None)
    print("picked:", rows)
    box = s.extents(table_window)
    s.screenshot("values-table")
    check(inside(box, (0, 0) + SCREEN), f"the table at {box} lies partly off the screen")

    # 数値複写: the table as text on the clipboard.
    s.menu(frame, "図(&G)", "数値複写(&N)")
    wait_until("text on the clipboard", lambda: "UTF8_STRING" in s.clipboard_targets() or None)
    text = open(s.clipboard("UTF8_STRING", s.path("values.txt")), encoding="utf-8").read()
    print("clipboard:", repr(text))
    lines = [l.split(",") for l in text.splitlines() if l.strip()]
    check(any(cells[:3] == rows[0][:3] or [c.strip() for c in cells[:3]] == rows[0][:3]
              for cells in lines), f"the clipboard holds {text!r}, not the row {rows[0]}")

    # The save dialog: its list's column headers lie whole inside the dialog.
    s.menu(frame, "ファイル(&F)", "印刷内容と作業状態の保存(&W)...")
    dlg = wait_until("the save dialog", lambda: next(
        (w for w in post.windows() if s.showing(w) and s.find_all(w, "push button", "保存(S)")),
        None))
    headers = wait_until("the file list's columns", lambda: [
        h for h in s.find_all(dlg, ("column header", "table column header"))
        if s.extents(h)[2] > 0] or None)
    s.screenshot("save-dialog")
    view = s.extents(dlg)
    for h in headers:
        hx, hy, hw, hh = s.extents(h)
        print(f"column {h.name!r} at {hx}..{hx + hw}")
        check(inside((hx, hy, hw, hh), view), f"the column {h.name!r} is cut: {s.extents(h)}")
    s.key("Escape")
    wait_until("the save dialog closed", lambda: not s.showing(dlg))
    post.check_running()


kxaccept.main(scenario)
