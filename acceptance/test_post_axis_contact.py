#!/usr/bin/python3
# Post's axis-line window on the contact surface between two layers pressed by a uniform 10 on
# their top, analysed by Runvik: "弱面" from the figure menu draws the contact's shear and normal
# stress along it, at the scale of the largest of the stored records (postdump's: the stresses at
# the contact's Gauss points, the normal stress at -10, the pressure, the shear at none). Then on the block with beams: the beams' choice
# cleared leaves no curve, and a click on the right side's beam brings back its curve alone.
import kxaccept
from kxaccept import check, wait_until

RED = bytes((255, 0, 0))        # colour entry 35: the first curve
MAGENTA = bytes((255, 0, 255))  # colour entry 36: the second curve (and the chosen beams)
BLACK = bytes((0, 0, 0))
PRESSURE = 10.0


def points_of(image, colour):
    """The (x, y) of the pixels of that colour."""
    w = image[0]
    return [(i % w, i // w) for i, c in enumerate(kxaccept.colours_of(image)) if c == colour]


def contact(s):
    post, frame, window = kxaccept.fixture_in_post(s, "contact_model", "contact.pmxl")
    box = s.extents(window)
    check(not points_of(s.pixels(box), RED), "red curves before a member kind is chosen")

    s.menu(frame, "図(&G)", "弱面(&J)")
    drawn = wait_until("the contact's curves drawn", lambda: (lambda p: p if len(points_of(
        p, RED)) > 50 and len(points_of(p, MAGENTA)) > 50 else None)(s.pixels(box)))
    s.screenshot("contact-curves")
    # The shear (about none) lies on the contact, the normal stress the reference length off
    # it: both horizontal lines across the block, the normal stress's above or below the shear's.
    red, magenta = points_of(drawn, RED), points_of(drawn, MAGENTA)
    red_rows = sorted(y for _, y in red)
    magenta_rows = sorted(y for _, y in magenta)
    red_row, magenta_row = red_rows[len(red_rows) // 2], magenta_rows[len(magenta_rows) // 2]
    print("curve rows: shear", red_row, "normal", magenta_row)
    check(25 <= abs(magenta_row - red_row) <= 40,
          f"the normal stress's curve is {abs(magenta_row - red_row)} pixels off the shear's")
    red_span = max(x for x, _ in red) - min(x for x, _ in red)
    check(red_span > 100, f"the shear's curve spans {red_span} pixels, not the contact")

    records = kxaccept.postdump_members(s.path("contact.pmxl"), "contact")
    print("records:", records)
    # Four divisions of one joint element each, two Gauss points an element.
    check(len(records) == 8, f"{len(records)} records, not two a joint element")
    for r in records:
        x, y, shear, normal = r["x"], r["y"], r["shear"], r["normal"]
        check(0 < x < 10 and abs(y - 5) < 1e-3, f"a record at ({x}, {y}), off the contact")
        check(abs(normal + PRESSURE) < 1e-2 * PRESSURE, f"normal stress {normal}, not -10")
        check(abs(shear) < 1e-2 * PRESSURE, f"shear stress {shear}, not none")
    # The curves stand at the largest stress of the records: the normal stress's curve the
    # reference length off the shear's, as measured above.
    largest = max(max(abs(r["shear"]), abs(r["normal"])) for r in records)
    scale = kxaccept.shown_scale(s, post, frame)
    print("automatic scale:", scale, "largest stress:", largest)
    check(abs(scale - largest) <= 1e-5 * largest, f"the scale {scale}, the largest stress {largest}")
    post.check_running()
    post.stop()


def beams(s):
    post, frame, window = kxaccept.fixture_in_post(s, "beam_model", "beams.pmxl")
    box = s.extents(window)
    s.menu(frame, "図(&G)", "　梁(&M)")
    wait_until("the beams' curves drawn", lambda: len(points_of(s.pixels(box), RED)) > 50 or None)

    s.menu(frame, "図(&G)", "はり選択状態のクリア(&C)")
    cleared = wait_until("no curve left", lambda: (lambda p: p if not points_of(p, RED) and not
                                                   points_of(p, MAGENTA) else None)(s.pixels(box)))
    s.screenshot("beams-cleared")
    # The right side's beam: the rightmost long vertical line of the outline.
    columns = {}
    for x, y in points_of(cleared, BLACK):
        columns.setdefault(x, []).append(y)
    sides = [x for x, ys in columns.items() if len(ys) > 100]
    check(sides, "no side of the block in the picture")
    right = max(sides)
    ys = sorted(columns[right])
    left = min(sides)
    s.click_at(box[0] + right - 1, box[1] + ys[len(ys) // 2])
    drawn = wait_until("the right beam's curve", lambda: (lambda p: p if len(points_of(
        p, RED)) > 20 else None)(s.pixels(box)))
    s.screenshot("beams-right-chosen")
    xs = [x for x, _ in points_of(drawn, RED)]
    print("outline columns", left, right, "red x", min(xs), max(xs))
    check(min(xs) > (left + right) / 2, "a curve left of the block's middle: not the right beam's")
    post.check_running()


def scenario(s):
    contact(s)
    beams(s)


kxaccept.main(scenario)
