#!/usr/bin/python3
# Keys typed into a value cell of the distributed-load dialog, a table of cases: a character that
# cannot make a number is refused as it is typed; typing over a cell starts a new value, so the
# digits typed after a refused first character are never added to the old value (20.000 and
# "x5" gave 20.0005); a refused character alone leaves the cell its value. The saved load holds
# the number of the last case.
import os
import re
import shutil

import kxaccept
from kxaccept import check, table_cells, wait_settled, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)
DIALOG = "分布荷重設定"
# (value the cell shows first, keys typed over it, value the cell holds after Return)
CASES = (
    ("20", "abc", 20.0),
    ("20", "x5", 5.0),
    ("20", " 7", 7.0),
    ("20", "a", 20.0),
    ("0", "-3", -3.0),
)


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def typed(s, table, keys, expected):
    """Types the keys over the first row's value cell and Return; the value the cell settles on
    must be the expected one."""
    s.type_text(keys)
    s.key("Return")
    cell = wait_settled(f"the cell after {keys!r}", lambda: table_cells(table)[0][4])
    check(number(cell) == expected, f"{keys!r} left {cell!r} in the cell, not {expected:g}")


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

    for shown, keys, expected in CASES:
        typed(s, table, shown, float(shown))
        typed(s, table, keys, expected)
        shot = s.screenshot(f"typed-{keys.strip() or 'blank'}")
        print(f"{shown} then {keys!r}: {table_cells(table)[0][4]} ({shot})")

    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))
    saved = os.path.getmtime(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=saved)
    dump = kxaccept.run_tool("pmxldump", model)
    values = re.findall(r"values((?: \[[^]]*\])+)", dump)
    check(any("[0: 0 -3 0]" in v for v in values), f"no load with the typed -3: {values}")
    pre.check_running()


kxaccept.main(scenario)
