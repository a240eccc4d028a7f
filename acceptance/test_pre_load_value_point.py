#!/usr/bin/python3
# A value point inside the excavated surface of the excavation example, added and then edited in
# the distributed-load dialog: the pressure 10 at the surface's ends and 30 at its middle. A
# point at an end is refused with a box while the dialog stays; one between the mesh's nodes is
# taken with a box saying the solver gets it interpolated. The table shows every column whole.
# The saved model keeps the value points in its load record, and the solver input takes the
# middle value at the surface's middle node.
import os
import re
import shutil
import struct
import subprocess

import kxaccept
from kxaccept import check, table_cells, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)  # the view the load window is given: x0, y0, x1, y1
DIALOG = "分布荷重設定"
POINT = "分布荷重"
DUPLICATE = "指定サンプリング点の位置が既存の点と重複しています。"
BETWEEN = "値点は要素の節点上にありません。"


def command(s, frame, popup, item):
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def down(s):
    s.atspi.Registry.generateKeyboardEvent(0xFF54, None, s.atspi.KEY_SYM)


def point_dialog(s, pre, dlg, button, fields):
    """The value point's dialog from `button` of the load dialog: fields typed, then OK."""
    s.click(s.find(dlg, "push button", button))
    point = pre.window(name=POINT, role="dialog")
    for name, value in fields:
        s.replace_text(s.find(point, "text", name), value)
    s.click(s.find(point, "push button", "OK"))
    return point


def message_box(s, pre, text):
    """The program's shown box that says `text`."""
    for w in pre.windows():
        if w.getRoleName() in ("alert", "dialog") and any(
                text in s.text_of(l) for l in s.find_all(w, "label")):
            return w
    return None


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation" in frame.name)

    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    loads.pick(5.0, 5.0)  # the excavated surface, y = 5
    command(s, frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name=DIALOG, role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys", lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    for row in range(2):
        s.type_text("10")
        s.key("Return")
        if row == 0:
            down(s)
    # The last column whole: its right edge inside the table.
    tx, _, tw, _ = s.extents(table)
    header = s.find_all(table, "table column header")
    check(len(header) == 6, f"{len(header)} column headers")
    hx, _, hw, _ = s.extents(max(header, key=lambda h: s.extents(h)[0]))
    check(hx + hw <= tx + tw, f"the last column ends at {hx + hw}, the table at {tx + tw}")

    # At the start of the surface: refused, the point's dialog comes again.
    point_dialog(s, pre, dlg, "点追加(A)...", [("L", "0"), ("直交σn/y方向荷重", "25")])
    box = wait_until("the refusal", lambda: message_box(s, pre, DUPLICATE))
    s.screenshot("refused-at-the-end")
    s.click(s.find(box, "push button", "OK"))
    again = pre.window(name=POINT, role="dialog")
    s.replace_text(s.find(again, "text", "L"), "0.5")
    s.click(s.find(again, "push button", "OK"))
    rows = wait_until("three rows", lambda: (
        lambda c: c if len(c) == 3 else None)(table_cells(table)))
    check(rows[1][1] == "0.500" and rows[1][2] == "5.000" and rows[1][4] == "25.000",
          f"the added row reads {rows[1]}")

    # Edited: the middle point's pressure 30.
    point_dialog(s, pre, dlg, "修正(E)...", [("直交σn/y方向荷重", "30")])
    rows = wait_until("the edited row", lambda: (
        lambda c: c if c[1][4] == "30.000" else None)(table_cells(table)))
    s.screenshot("value-point-edited")

    # Between the surface's nodes (its ends and middle): taken, with a word that the solver
    # gets it interpolated between them.
    point_dialog(s, pre, dlg, "点追加(A)...", [("L", "0.25"), ("直交σn/y方向荷重", "20")])
    box = wait_until("the notice", lambda: message_box(s, pre, BETWEEN))
    s.screenshot("between-nodes")
    s.click(s.find(box, "push button", "OK"))
    wait_until("four rows", lambda: len(table_cells(table)) == 4)
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))
    s.screenshot("load-drawn")

    before = os.path.getmtime(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)

    dump = kxaccept.run_tool("pmxldump", model)
    values = re.findall(r"values((?: \[[^]]*\])+)", dump)
    check(any("[0: 0 10 0] [0.25: 0 20 0] [0.5: 0 30 0] [1: 0 10 0]" in v for v in values),
          f"no load record with the value points: {values}")
    # The surface's edge records: 10 at its ends, 30 at its middle node (x = 5).
    edges = re.findall(r"edge load (\d+) (\d+) (\d+): (.*)", dump)
    middle = [e for e in edges if e[3].split()[:3] == ["10", "30", "10"]]
    check(middle, f"no edge record takes 10, 30, 10 at its nodes: {edges}")
    # The solver input stream itself, as another program reads it.
    listing = kxaccept.run_tool("kxstg", "ls", model)
    inputs = [l.split("\t")[0] for l in listing.splitlines()
              if l.split("\t")[0].startswith("Quiva.DAT")]
    check(inputs, f"no solver input in the model: {listing}")
    raw = subprocess.run([kxaccept.binary("kxstg"), "cat", model, inputs[0]], check=True,
                         capture_output=True, timeout=60).stdout
    check(struct.pack("<f", 30.0) in raw, f"30.0 is not in the solver input {inputs[0]}")
    print(f"load values {values}; edge records with 30: {middle}")
    pre.check_running()


kxaccept.main(scenario)
