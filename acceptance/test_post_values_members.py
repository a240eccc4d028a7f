#!/usr/bin/python3
# Post's values window on a block with beams along its right side and its loaded top, analysed
# by Runvik: with 梁 chosen from the window's menu, a click at the middle of a beam element and a
# Shift-click at another list those elements in the beam table with the position, axial force,
# moment and shear force of the records stored for them (postdump's); the display options draw
# the deformed mesh; the next label set in its dialog numbers the next Shift-pick; the selection
# saved in the model file comes back in a new run of Post.
import kxaccept
from kxaccept import check, table_cells, wait_until

RED = b"\xff\x00\x00"      # points that can be picked
DEFORMED = b"\xc0\xc0\xc0"  # the deformed mesh


def pixels_of(image, colour):
    w, _, rgb = image
    return [(i % w, i // w) for i, c in enumerate(kxaccept.colours_of(image)) if c == colour]


class ValuesView:
    """World points of the values window on the screen, found from the nodes it draws: the
    block's nodes span (0, 0) to (10, 10), each a 5 x 5 square round its point."""

    def __init__(self, s, box):
        self.box = box
        red = pixels_of(s.pixels(box), RED)
        check(red, "no nodes drawn in the values window")
        xs, ys = [p[0] for p in red], [p[1] for p in red]
        self.left, self.right = min(xs) + 2, max(xs) - 2
        self.top, self.bottom = min(ys) + 2, max(ys) - 2
        check(self.right - self.left > 100, f"the nodes span {self.right - self.left} pixels")

    def at(self, x, y):
        bx, by = self.box[:2]
        return (bx + self.left + round(x / 10 * (self.right - self.left)),
                by + self.bottom - round(y / 10 * (self.bottom - self.top)))


SHIFT_KEYCODE = 50  # Shift_L of the X server's keyboard


def shift_click(s, x, y):
    """A click with Shift held (pressed and released by its key code)."""
    reg = s.atspi.Registry
    reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_PRESS)
    s.click_at(x, y)
    reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_RELEASE)


def values_table(s, post):
    return s.find(post.window(name="値出力", role=("dialog", "frame", "window")), "table")


def rows_of(table, count):
    return wait_until(f"{count} rows in the table",
                      lambda: (lambda r: r if len(r) == count else None)(table_cells(table)))


def open_values(s, frame):
    values = kxaccept.open_values_window(s, frame)
    # Settled: the same place and the same nodes on two looks in a row.
    last = [None]

    def settled():
        box = s.extents(values)
        red = pixels_of(s.pixels(box), RED)
        now = (box, red[0] if red else None, red[-1] if red else None)
        same, last[0] = now == last[0] and red, now
        return box if same else None
    return wait_until("the nodes drawn where they stay", settled)


def scenario(s):
    model = s.path("beams.pmxl")
    kxaccept.run_tool("beam_model", model)
    kxaccept.run_offscreen("Runvik", model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "beams.pmxl" in frame.name)

    # The stored beam records, by position, as the table's formats show them.
    records = {(r["x"], r["y"]): ["%.4f" % r["x"], "%.4f" % r["y"]] +
               ["%.6f" % r[c] for c in ("n", "m", "s")]
               for r in kxaccept.postdump_members(model, "beam")}
    check(len(records) == 8, f"{len(records)} beam records, not one a beam element")
    print("beam records:", records)

    box = open_values(s, frame)
    view = ValuesView(s, box)
    s.menu(frame, "図(&G)", "梁(&B)")
    wait_until("the beam points drawn",
               lambda: len(pixels_of(s.pixels(box), RED)) == 8 * 25 or None)

    # The middles of two elements of the right side's beam.
    s.click_at(*view.at(10, 3.75))
    table = values_table(s, post)
    rows_of(table, 1)
    shift_click(s, *view.at(10, 1.25))
    rows = rows_of(table, 2)
    s.screenshot("values-beam-table")
    print("values rows:", rows)
    check([r[0] for r in rows] == ["1", "2"], f"labels {[r[0] for r in rows]}")
    for row, (x, y) in zip(rows, [(10, 3.75), (10, 1.25)]):
        check(len(row) == 6, f"the beam table has {len(row)} columns, not No., x, y, N, M, S")
        check((float(row[1]), float(row[2])) == (x, y), f"row {row} is not at ({x}, {y})")
        check(row[1:] == records[(x, y)],
              f"row {row[1:]} differs from the stored record {records[(x, y)]}")
    check(any(abs(float(r[5])) > 0 for r in rows), f"no shear force in {rows}")

    # The next label, then a Shift-pick numbered by it.
    s.menu(frame, "図(&G)", "表示番号の設定(&N)...")
    dialog = post.window(name="表示番号の設定", role="dialog")
    field = s.find(dialog, "text")
    check(s.text_of(field) == "3", f"the dialog starts at {s.text_of(field)!r}, not 3")
    s.replace_text(field, "10")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the next-label dialog to close", lambda: not s.showing(dialog))
    shift_click(s, *view.at(10, 6.25))
    rows = rows_of(table, 3)
    check(rows[2][0] == "10" and (float(rows[2][1]), float(rows[2][2])) == (10, 6.25),
          f"the third pick is {rows[2]}")

    # The deformed mesh by the display options.
    before = s.pixels(box)
    check(len(pixels_of(before, DEFORMED)) < 20, "a deformed mesh before the option")
    s.menu(frame, "図(&G)", "表示設定(&S)...")
    options = post.window(name="表示設定", role="dialog")
    boxes = [kxaccept.plain(b.name) for b in s.find_all(options, "check box")]
    check(boxes == ["選択点のみ印刷", "変位後の座標に節点を表示", "変形後メッシュの表示",
                    "変形前メッシュの表示"], f"the options are {boxes}")
    s.click(s.find(options, "check box", "変形後メッシュの表示"))
    s.click(s.find(options, "push button", "OK"))
    wait_until("the options dialog to close", lambda: not s.showing(options))
    after = wait_until("the deformed mesh drawn",
                       lambda: (lambda p: p if len(pixels_of(p, DEFORMED)) > 200 else None)(
                           s.pixels(box)))
    s.screenshot("values-deformed-mesh")
    check(len(pixels_of(after, RED)) >= 5 * 25, "the beam points are gone")

    # Saved, then loaded in a new run of Post.
    kxaccept.save_value_selection(s, frame, model)
    post.stop()
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "beams.pmxl" in frame.name)
    open_values(s, frame)
    s.menu(frame, "図(&G)", "選択状態のロード(&L)")
    loaded = rows_of(values_table(s, post), 3)
    check(loaded == rows, f"loaded {loaded}, saved {rows}")
    s.screenshot("values-beams-loaded")
    post.check_running()


kxaccept.main(scenario)
