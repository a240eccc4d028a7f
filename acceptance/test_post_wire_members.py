#!/usr/bin/python3
# A block meshed by the mesh generator with a wire along its left side and beams along its right
# side and its top (beam_mesh_model), analysed by Runvik: the model file holds one wire record a
# Gauss point and one beam record a beam element (postdump's), and in Post's values window, with
# ワイヤー chosen from the window's menu, a click on a wire point lists that point's stored
# record in the wire table, no box about missing results.
# Evidence: postdump's records, the values window's pixels and its table.
import kxaccept
from kxaccept import check, table_cells, wait_until

RED = b"\xff\x00\x00"  # points that can be picked


def red_points(s, box):
    """The centres of the red 5 x 5 squares drawn in box, on the screen, top to bottom; None
    unless every red pixel belongs to a whole square."""
    w, _, _ = image = s.pixels(box)
    red = [(i % w, i // w) for i, c in enumerate(kxaccept.colours_of(image)) if c == RED]
    squares = []
    for x, y in red:
        for sq in squares:
            if abs(sq[0][0] - x) < 6 and abs(sq[0][1] - y) < 6:
                sq.append((x, y))
                break
        else:
            squares.append([(x, y)])
    if any(len(sq) != 25 for sq in squares):
        return None
    centres = [(box[0] + sum(p[0] for p in sq) // 25, box[1] + sum(p[1] for p in sq) // 25)
               for sq in squares]
    return sorted(centres, key=lambda p: p[1])


def scenario(s):
    model = s.path("wires.pmxl")
    kxaccept.run_tool("beam_mesh_model", model)
    kxaccept.run_offscreen("Runvik", model)
    wires = kxaccept.postdump_members(model, "wire")
    beams = kxaccept.postdump_members(model, "beam")
    print("wire records:", wires)
    check(len(wires) == 4, f"{len(wires)} wire records stored, not two a wire element")
    check(len(beams) == 8, f"{len(beams)} beam records stored, not one a beam element")
    check(all(r["x"] == 0 and 0 < r["y"] < 10 for r in wires),
          f"the wire records do not lie along the left side: {wires}")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "wires.pmxl" in frame.name)
    values = kxaccept.open_values_window(s, frame)
    s.menu(frame, "図(&G)", "ワイヤー(&L)")
    box = s.extents(values)
    points = wait_until("the four wire points drawn",
                        lambda: (lambda p: p if p and len(p) == 4 else None)(red_points(s, box)))
    s.screenshot("wire-points")
    # The lowest point on the screen is the record nearest the base.
    s.click_at(*points[-1])
    table = s.find(post.window(name="値出力", role=("dialog", "frame", "window")), "table")
    rows = wait_until("one row in the wire table",
                      lambda: (lambda r: r if len(r) == 1 else None)(table_cells(table)))
    s.screenshot("wire-table")
    print("wire row:", rows[0])
    lowest = min(wires, key=lambda r: r["y"])
    expected = ["1", "%.4f" % lowest["x"], "%.4f" % lowest["y"], "%.6f" % lowest["n"]]
    check(rows[0] == expected, f"the wire table shows {rows[0]}, the stored record {expected}")
    check(lowest["n"] != 0, "the wire carries no force")
    post.check_running()


kxaccept.main(scenario)
