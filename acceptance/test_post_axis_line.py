#!/usr/bin/python3
# Post's axis-line window on a block with beams along its right side and its loaded top,
# analysed by Runvik: the beams' curves are drawn over the model, and the table lists one row a
# beam element at the middle of the element along the two beams, with the axial force, moment
# and shear force the solver stored; the table copied as text says the same.
import kxaccept
from kxaccept import check, wait_settled, wait_until


def scenario(s):
    post, frame, window = kxaccept.fixture_in_post(s, "beam_model", "beams.pmxl")
    box = s.extents(window)
    before = s.pixels(box)

    s.menu(frame, "図(&G)", "　梁(&M)")
    drawn = wait_settled("the beams' curves drawn",
                         lambda: (lambda p: p if kxaccept.count_changed(p, before) > 200 else None)(
                             s.pixels(box)))
    s.screenshot("axis-line")
    check(kxaccept.count_changed(drawn, before) > 200, "no curves over the model")

    rows = kxaccept.axis_line_table(s, post, frame, "the beam records in the table")
    s.screenshot("axis-line-table")
    print("rows:", rows)
    # Two beams of two divisions, two elements a division: the right side from (10, 0) up,
    # then the top from (10, 10) to the left, each row at the middle of its element.
    expected = [(10.0, y) for y in (1.25, 3.75, 6.25, 8.75)] + \
               [(x, 10.0) for x in (8.75, 6.25, 3.75, 1.25)]
    check(len(rows) == len(expected), f"{len(rows)} rows, not one a beam element")
    for row, (ex, ey) in zip(rows, expected):
        x, y = float(row[1]), float(row[2])
        check(abs(x - ex) < 1e-3 and abs(y - ey) < 1e-3, f"a record at ({x}, {y}), not ({ex}, {ey})")
    # The corner load of 100 pushes down the right side: its beam carries an axial force.
    right = [abs(float(r[3])) for r in rows[:4]]
    check(max(right) > 1.0, f"the right side's axial forces {right} are nothing")

    # The table copied as text: a title line, then the rows the screen shows, comma-separated.
    s.menu(frame, "図(&G)", "数値複写(&N)")
    wait_until("text on the clipboard", lambda: "UTF8_STRING" in s.clipboard_targets() or None)
    copied = open(s.clipboard("UTF8_STRING", s.path("table.txt")), encoding="utf-8", newline="").read()
    lines = [l for l in copied.split("\r\n") if l]
    titles = [f.strip() for f in lines[0].split(",")]
    check(titles[3:] == ["軸力", "モーメント", "せん断力"], f"the copy's titles are {titles}")
    copied_rows = [[f.strip() for f in l.split(",")] for l in lines[1:]]
    check(copied_rows == rows, f"the copy {copied_rows} differs from the table {rows}")

    # The wire on the left side: the open table follows with its two Gauss points an element.
    s.menu(frame, "図(&G)", "ワイヤー(&B)")
    wires = wait_settled("the wire's table", lambda: (
        lambda cells: cells if len(cells) == 4 else None)(kxaccept.table_cells(s.find(
            post.window(name="軸線上", role=("dialog", "frame", "window")), "table"))))
    s.screenshot("axis-line-wire")
    print("wire rows:", wires)
    check(all(abs(float(r[1])) < 1e-3 and 0 < float(r[2]) < 10 for r in wires),
          f"wire records {wires} are not on the left side")
    check(len(wires[0]) == 4, f"the wire table has the columns {len(wires[0])}, not No., x, y, N")
    post.check_running()


kxaccept.main(scenario)
