#!/usr/bin/python3
# Post's values window on the analysed excavation example: a click picks the node nearest to it
# and a rectangle every node inside; the displacement table lists each picked node's position
# and displacements as postdump reads them; the selection saved in the model file comes back
# when loaded.
import kxaccept
from kxaccept import check, table_cells, wait_until


def check_rows(rows, nodes):
    for label, x, y, ux, uy in rows:
        node = nodes.get((float(x), float(y)))
        check(node is not None, f"no node at ({x}, {y}) in postdump")
        for name, shown in (("ux", ux), ("uy", uy)):
            check(abs(float(shown) - node[name]) <= 1e-6 + 1e-5 * abs(node[name]),
                  f"{name} {shown} of the node at ({x}, {y}), postdump {node[name]}")


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    nodes = kxaccept.postdump_nodes(model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    values = kxaccept.open_values_window(s, frame)
    x, y, w, h = s.extents(values)

    # The model is fitted centred: the click picks the node at (5, 5).
    s.click_at(x + w // 2, y + h // 2)
    table = s.find(post.window(name="値出力", role=("dialog", "frame", "window")), "table")
    rows = wait_until("the picked node in the table", lambda: table_cells(table) or None)
    check(len(rows) == 1 and rows[0][0] == "1", f"the click picked {rows}")
    check((float(rows[0][1]), float(rows[0][2])) == (5.0, 5.0), f"the click picked {rows[0]}")
    check_rows(rows, nodes)

    # A rectangle over the whole window (to its scroll bars' corner): every node, in node order.
    s.drag((x + 4, y + 4), (x + w - 4, y + h - 4))
    rows = wait_until("every node in the table",
                      lambda: (lambda r: r if len(r) == len(nodes) else None)(table_cells(table)))
    s.screenshot("values")
    check([r[0] for r in rows] == [str(i + 1) for i in range(len(nodes))],
          f"labels {[r[0] for r in rows]}")
    check_rows(rows, nodes)

    # Saved in the model file and loaded again after another pick.
    kxaccept.save_value_selection(s, frame, model)
    # (The table lies over the middle of the window: a click left of the model.)
    s.click_at(x + w // 8, y + h // 2)
    wait_until("one pick again", lambda: len(table_cells(table)) == 1)
    s.menu(frame, "図(&G)", "選択状態のロード(&L)")
    # The load may give the window a new table: asked anew on each try.
    loaded = wait_until("the saved picks back",
                        lambda: (lambda r: r if len(r) == len(nodes) else None)(table_cells(
                            s.find(post.window(name="値出力", role=("dialog", "frame", "window")),
                                   "table"))))
    check(loaded == rows, f"loaded {loaded}, saved {rows}")
    s.screenshot("values-loaded")

    # Stresses at the Gauss points in a rectangle: the value sheet, a page per kind of value.
    s.menu(frame, "図(&G)", "応力(&S)")
    wait_until("the menu closed", lambda: s._popup_item(frame, "応力(&S)") is None)
    s.drag((x + 4, y + 4), (x + w - 4, y + h - 4))
    sheet = post.window(name="ｻﾝﾌﾟﾘﾝｸﾞ点での値", role=("dialog", "frame", "window"))
    page = s.find(sheet, "table", "直応力")
    gauss = wait_until("the Gauss points on the sheet", lambda: table_cells(page) or None)
    s.screenshot("value-sheet")
    check(len(gauss) == 8, f"{len(gauss)} Gauss points of the example's two elements")
    for row in gauss:
        # sigma_y at a Gauss point: the weight of the ground above it.
        depth = 10.0 - float(row[2])
        check(abs(float(row[4]) + 17.0 * depth) <= 0.01 * 170,
              f"sigma_y {row[4]} at the depth {depth}")

    # Step 2 has dug out the upper layer: the sheet, made anew with the new results, keeps the
    # picks of the lower one, with their labels, and shows their values of step 2.
    s.menu(frame, "表示(&V)", "次のステップ(&N)")

    def lower_layer():
        sheets = [w for w in post.windows() if w.name == "ｻﾝﾌﾟﾘﾝｸﾞ点での値"]
        for w in sheets:
            tables = s.find_all(w, "table", "直応力")
            for t in tables:
                rows = table_cells(t)
                if len(rows) == 4:
                    return rows
        return None

    lower = wait_until("the lower layer's Gauss points on the sheet", lower_layer)
    s.screenshot("value-sheet-step-2")
    before = {row[0]: row for row in gauss}
    for row in lower:
        check(row[0] in before and row[1:3] == before[row[0]][1:3] and float(row[2]) < 5,
              f"step 2's pick {row[:3]} is not one of the lower layer's {list(before.values())}")
    check(any(row[3:] != before[row[0]][3:] for row in lower), "the values of step 1 stay")
    post.check_running()


kxaccept.main(scenario)
