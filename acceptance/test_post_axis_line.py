#!/usr/bin/python3
# Post's axis-line window on a block with beams along its right side and its loaded top,
# analysed by Runvik: the beams' curves are drawn over the model at the automatic scale, the
# largest force of the stored records (postdump's: one a beam element at the middle of the
# element along the two beams); the wire on the left side then draws its curve at the largest
# axial force of its records.
import kxaccept
from kxaccept import check, wait_settled


def scenario(s):
    post, frame, window = kxaccept.fixture_in_post(s, "beam_model", "beams.pmxl")
    model = s.path("beams.pmxl")
    box = s.extents(window)
    before = s.pixels(box)

    s.menu(frame, "図(&G)", "　梁(&M)")
    drawn = wait_settled("the beams' curves drawn",
                         lambda: (lambda p: p if kxaccept.count_changed(p, before) > 200 else None)(
                             s.pixels(box)))
    s.screenshot("axis-line")
    check(kxaccept.count_changed(drawn, before) > 200, "no curves over the model")

    beams = kxaccept.postdump_members(model, "beam")
    print("beam records:", beams)
    # Two beams of two divisions, two elements a division: the right side from (10, 0) up,
    # then the top from (10, 10) to the left, each record at the middle of its element.
    expected = [(10.0, y) for y in (1.25, 3.75, 6.25, 8.75)] + \
               [(x, 10.0) for x in (8.75, 6.25, 3.75, 1.25)]
    check(len(beams) == len(expected), f"{len(beams)} records, not one a beam element")
    for r, (ex, ey) in zip(beams, expected):
        check(abs(r["x"] - ex) < 1e-3 and abs(r["y"] - ey) < 1e-3,
              f"a record at ({r['x']}, {r['y']}), not ({ex}, {ey})")
    # The corner load of 100 pushes down the right side: its beam carries an axial force.
    right = [abs(r["n"]) for r in beams[:4]]
    check(max(right) > 1.0, f"the right side's axial forces {right} are nothing")
    # Every force is drawn (the options' default): the curves stand at the largest of them.
    largest = max(abs(r[c]) for r in beams for c in ("n", "m", "s"))
    scale = kxaccept.shown_scale(s, post, frame)
    print("automatic scale:", scale, "largest force:", largest)
    check(abs(scale - largest) <= 1e-5 * largest, f"the scale {scale}, the largest force {largest}")

    # The wire on the left side: two records an element, between its ends.
    s.menu(frame, "図(&G)", "ワイヤー(&B)")
    wire_drawn = wait_settled("the wire's curve drawn", lambda: (
        lambda p: p if kxaccept.count_changed(p, drawn) > 0 else None)(s.pixels(box)))
    s.screenshot("axis-line-wire")
    wires = kxaccept.postdump_members(model, "wire")
    print("wire records:", wires)
    check(len(wires) == 4, f"{len(wires)} wire records, not two an element")
    check(all(abs(r["x"]) < 1e-3 and 0 < r["y"] < 10 for r in wires),
          f"wire records {wires} are not on the left side")
    largest = max(abs(r["n"]) for r in wires)
    scale = kxaccept.shown_scale(s, post, frame)
    print("wire scale:", scale, "largest axial force:", largest)
    check(abs(scale - largest) <= 1e-5 * largest + 1e-9,
          f"the wire's scale {scale}, its largest axial force {largest}")
    check(kxaccept.count_changed(wire_drawn, before) > 0, "nothing drawn for the wire")
    post.check_running()


kxaccept.main(scenario)
