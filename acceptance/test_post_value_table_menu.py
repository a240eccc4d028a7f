#!/usr/bin/python3
# Post's values window on the analysed excavation example, its table as a user meets it: a right
# click on a cell opens the table's own menu (列の書式設定, 複写, 印刷, 複写時の設定, no paste);
# 列の書式設定 opens the column dialog captioned with the column's title, whose sample follows
# the format as it is edited; OK puts the format on that column alone.
import re

import kxaccept
from kxaccept import check, table_cells, wait_until

MENU = ["列の書式設定", "複写", "印刷", "複写時の設定"]


class Popups:
    """Right-button menus, known from the bus's note that they show (a popup menu is no child
    of the application on the bus)."""

    def __init__(self, s):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.seen = []
        s.atspi.Registry.registerEventListener(self.note, "object:state-changed:showing")

    def note(self, event):
        try:
            if event.detail1 and event.source.getRoleName() in ("popup menu", "menu"):
                self.seen.append(event.source)
        except Exception:
            pass

    def items(self, s):
        """The items of the shown popup menu from the top; None while none shows."""
        while self.context.iteration(False):
            pass
        for popup in self.seen:
            if s.showing(popup) and s.extents(popup)[2] > 0:
                items = [i for i in s.find_all(popup, kxaccept.MENU_ROLES, depth=0)
                         if s.extents(i)[2] > 0 and i.name]
                if items:
                    return sorted(items, key=lambda i: s.extents(i)[1])
        return None


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    values = kxaccept.open_values_window(s, frame)
    x, y, w, h = s.extents(values)
    s.click_at(x + w // 2, y + h // 2)
    table_window = post.window(name="値出力", role=("dialog", "frame", "window"))
    table = s.find(table_window, "table")
    rows = wait_until("the picked node in the table", lambda: table_cells(table) or None)
    print("picked:", rows)
    t = table.queryTable()
    last = t.nColumns - 1
    header = t.getColumnHeader(last)
    title = header.name if header else None
    print("the last column:", title)
    before = rows[0]

    # The menu of the last column's cell.
    popups = Popups(s)
    cx, cy = s.centre(t.getAccessibleAt(0, last))
    s.click_at(cx, cy, button=3)
    items = wait_until("the table's menu", lambda: popups.items(s))
    names = [i.name for i in items]
    print("menu:", names)
    s.screenshot("table-menu")
    check(names == MENU, f"the table's menu lists {names}")
    s.click(items[0])

    dlg = wait_until("the column dialog", lambda: next(
        (w for w in post.windows() if s.showing(w) and s.find_all(w, "radio button", "指数形式")),
        None))
    print("dialog:", dlg.name)
    check(title is None or dlg.name == title, f"the dialog is captioned {dlg.name!r}, not {title!r}")
    s.screenshot("column-dialog")
    labels = lambda: [l.name for l in s.find_all(dlg, "label")]
    first = labels()
    print("dialog labels:", first)
    check(any(n.strip() == "123456.123456" for n in first), f"the sample reads {first}")
    for radio in ["先頭を０で埋める", "必ず符号を付ける", "通常", "浮動小数点形式", "指数形式"]:
        s.find(dlg, "radio button", radio)
    s.click(s.find(dlg, "radio button", "指数形式"))
    wait_until("the sample in the exponent form",
               lambda: any(n.strip() == "1.234561e+05" for n in labels()))
    s.click(s.find(dlg, "radio button", "必ず符号を付ける"))
    wait_until("the sample with its sign",
               lambda: any(n.strip() == "+1.234561e+05" for n in labels()))
    s.screenshot("column-dialog-edited")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog closed", lambda: not s.showing(dlg))

    after = wait_until("the column in its new format", lambda: (
        lambda r: r if re.fullmatch(r"[-+]\d\.\d{6}e[-+]\d\d", r[0][last]) else None)(
            table_cells(table)))
    print("after:", after[0])
    check(after[0][:last] == before[:last], f"other columns changed: {before} -> {after[0]}")
    check(float(after[0][last]) == float(before[last]) or
          abs(float(after[0][last]) - float(before[last])) <= 1e-6 * max(1.0, abs(float(before[last]))),
          f"the value changed: {before[last]} -> {after[0][last]}")
    post.check_running()


kxaccept.main(scenario)
