#!/usr/bin/python3
# Post's section window on the analysed excavation example before digging: a vertical section
# laid across the ground with the mouse gives a curve over the model and a table of samples
# whose sigma_y is the weight of the ground above (17 per unit depth, 10 deep) and, at the nodes
# on the line, what postdump reads; the table copied as text says the same.
import kxaccept
from kxaccept import check, table_cells, wait_until

UNIT_WEIGHT, HEIGHT = 17.0, 10.0


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    nodes = kxaccept.postdump_nodes(model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "表示(&V)", "断面上(&S)")
    section = s.find(frame, name="断面上", role=kxaccept.DRAWING_ROLES)
    wait_until("the section window at a usable size", lambda: s.extents(section)[3] >= 150)
    box = s.extents(section)
    before = s.pixels(box)

    s.menu(frame, "図(&G)", "σy(&Y)")
    s.menu(frame, "図(&G)", "鉛直断面(&V)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "鉛直断面(&V)") is None)
    x, y, w, h = box
    # The model is fitted centred: the middle of the window is near x = 5. The line follows
    # the mouse across the window, and a click lays it.
    s.atspi.Registry.generateMouseEvent(x + w // 3, y + h // 2, "abs")
    s.click_at(x + w // 2, y + h // 2)
    drawn = wait_until("the section's curve drawn",
                       lambda: (lambda p: p if kxaccept.count_changed(p, before) > 300 else None)(
                           s.pixels(box)))
    s.screenshot("section")
    check(kxaccept.count_changed(drawn, before) > 300, "no curve over the model")

    s.menu(frame, "図(&G)", "数値表(&T)")
    table = s.find(post.window(name="断面上", role=("dialog", "frame", "window")), "table")
    rows = wait_until("the samples in the table", lambda: table_cells(table) or None)
    s.screenshot("section-table")
    check(len(rows) >= 3, f"only {len(rows)} samples")
    samples = [(float(r[1]), float(r[2]), float(r[3])) for r in rows]
    print("samples:", samples)
    ys = [p[1] for p in samples]
    check(abs(min(ys)) < 1e-3 and abs(max(ys) - HEIGHT) < 1e-3,
          f"the section runs from y = {min(ys)} to {max(ys)}, not across the ground")
    for sx, sy, value in samples:
        expected = -UNIT_WEIGHT * (HEIGHT - sy)
        check(abs(value - expected) <= 0.01 * UNIT_WEIGHT * HEIGHT,
              f"sigma_y {value} at y = {sy}, the weight above gives {expected}")
    # At the nodes of the line's depth, the values postdump reads (sigma_y is the same across
    # the ground at one depth).
    for (nx, ny), values in nodes.items():
        if abs(nx - 5.0) > 1e-6:
            continue
        hits = [v for (_, sy, v) in samples if abs(sy - ny) < 1e-4]
        check(len(hits) == 1, f"no sample at the depth of the node at ({nx}, {ny})")
        check(abs(hits[0] - values["syy"]) <= 1e-4 * max(1.0, abs(values["syy"])),
              f"the table gives {hits[0]} at y = {ny}, postdump {values['syy']}")

    # The table copied as text: a title line, then the rows the screen shows, comma-separated.
    s.menu(frame, "図(&G)", "数値複写(&N)")
    wait_until("text on the clipboard", lambda: "UTF8_STRING" in s.clipboard_targets() or None)
    copied = open(s.clipboard("UTF8_STRING", s.path("table.txt")), encoding="utf-8", newline="").read()
    lines = [l for l in copied.split("\r\n") if l]
    check(lines[0].split(",")[3].strip() == "σy", f"the copy's titles are {lines[0]!r}")
    copied_rows = [[f.strip() for f in l.split(",")] for l in lines[1:]]
    check(copied_rows == rows, f"the copy {copied_rows} differs from the table {rows}")
    post.check_running()


kxaccept.main(scenario)
