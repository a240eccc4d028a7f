#!/usr/bin/python3
# Letters typed into a value cell of the distributed-load dialog are refused as they are typed:
# the cell keeps its value, and a number typed after them is
# taken; the saved load holds the number (the letters were taken and then silently dropped).
import os
import re
import shutil

import kxaccept
from kxaccept import check, table_cells, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)
DIALOG = "分布荷重設定"


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation" in frame.name)
    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    loads.pick(5.0, 5.0)  # the excavated surface, y = 5
    s.menu(frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name=DIALOG, role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys", lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    before = table_cells(table)[0][4]

    s.type_text("abc")
    shot = s.screenshot("letters-refused")
    print(f"the cell after typing abc: {shot}")
    s.key("Return")
    wait_until("the cell's value back in the table", lambda: table_cells(table)[0][4] != "")
    cells = table_cells(table)
    check(cells[0][4] == before, f"the cell reads {cells[0][4]!r}, not its value {before!r}")

    # A number is still taken.
    s.type_text("25")
    s.key("Return")
    wait_until("25 in the cell", lambda: table_cells(table)[0][4] in ("25", "25.000"))
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))
    saved = os.path.getmtime(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=saved)
    dump = kxaccept.run_tool("pmxldump", model)
    values = re.findall(r"values((?: \[[^]]*\])+)", dump)
    check(any("[0: 0 25 0]" in v for v in values), f"no load with the typed 25: {values}")
    pre.check_running()


kxaccept.main(scenario)
