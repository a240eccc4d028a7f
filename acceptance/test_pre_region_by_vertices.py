#!/usr/bin/python3
# A region picked by its vertices in pre's region window, as a user clicks them on four
# horizontal segments (vertex_model): a Shift-click where two segments lie on each other is
# refused with a message box, one on the boundary picked so far with a text in the status bar. The picked boundary shows its sides
# in turn red and teal along the segments, and a rubber line runs from the last vertex to the
# cursor. Closing on the first vertex makes the region: the saved file holds it with four sides,
# the top segment split at the picked vertex on it and the new key points.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-5.0, -5.0, 45.0, 25.0)  # x0, y0, x1, y1 of the world the region window shows
RED = (255, 0, 0)
TEAL = (0, 128, 128)
BLACK = (0, 0, 0)
SHIFT_KEYCODE = 50  # Shift_L of the X server's keyboard
OVERLAP = ("　この点を通るセグメントが、２本以上重なって存在している可能性があります。連続性が保証されないため、"
           "[作図] モードにて重複しているセグメントを削除し、やり直して下さい。")
ON_BOUNDARY = "認識中のｾｸﾞﾒﾝﾄ上は指定できません。"
FIRST_POINT = "新規解析域の1点目を指定([SHIFT]+左ｸﾘｯｸで新規点,右ｸﾘｯｸでﾒﾆｭ-)"
NEXT_POINT = "次の点を指定して下さい(右ｸﾘｯｸでﾒﾆｭｰ)。"


def shift_click(s, point):
    reg = s.atspi.Registry
    reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_PRESS)
    s.click_at(*point)
    reg.generateKeyboardEvent(SHIFT_KEYCODE, None, s.atspi.KEY_RELEASE)


def status_says(s, frame, text):
    wait_until(f"the status bar saying {text!r}",
               lambda: text in [l.name for l in s.find_all(frame, "label")])


def count(image, colour):
    _, _, rgb = image
    want = bytes(colour)
    return sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] == want)


def strip(view, a, b):
    """The screen box of a thin strip along a horizontal or vertical run a-b, its ends left out
    (the vertices' marks are there)."""
    (ax, ay), (bx, by) = view.at(*a), view.at(*b)
    if ay == by:
        return (min(ax, bx) + 8, ay - 1, abs(bx - ax) - 16, 3)
    return (ax - 1, min(ay, by) + 8, 3, abs(by - ay) - 16)


def scenario(s):
    model = s.path("vertices.pmxl")
    kxaccept.run_tool("vertex_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "vertices -" in frame.name)
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    s.menu(frame, "解析域(&R)", "ドラッグによる認識(&D)")
    status_says(s, frame, FIRST_POINT)

    # Where the second bottom segment lies on the first: a message box, nothing picked.
    shift_click(s, view.at(15, 0))
    box = pre.window(role=("alert", "dialog"))
    check(box.name == "解析域指定", f"the box's caption is {box.name!r}")
    s.answer_box(pre, "OK", text=OVERLAP)

    # The top: its left end (a plain click snaps to it), a point on it, its right end made a
    # corner by a second click.
    s.click_at(*view.at(0.6, 19.4))
    status_says(s, frame, NEXT_POINT)
    shift_click(s, view.at(20, 20))
    s.click_at(*view.at(39.4, 19.4))
    s.click_at(*view.at(39.4, 19.4))
    # On the top already picked.
    shift_click(s, view.at(10, 20))
    status_says(s, frame, ON_BOUNDARY)
    # Down the right and back along y = 14, each new point made a corner.
    for x in (40, 0):
        shift_click(s, view.at(x, 14))
        shift_click(s, view.at(x, 14))

    top = strip(view, (0, 20), (40, 20))
    right = strip(view, (40, 20), (40, 14))
    lower = strip(view, (40, 14), (0, 14))
    # Most of each strip: the marks of the vertices on a side stand over it.
    wait_until("the top drawn red", lambda: count(s.pixels(top), RED) >= 0.8 * top[2])
    check(count(s.pixels(right), TEAL) >= 0.8 * right[3], "the right side is not drawn teal")
    check(count(s.pixels(lower), RED) >= 0.8 * lower[2], "the lower side is not drawn red")
    # The rubber line from the last vertex (0, 14) to the cursor.
    (lx, ly), (cx, cy) = view.at(0, 14), view.at(-3, 1)
    rubber = (cx - 2, ly + 8, lx - cx + 4, cy - ly - 16)
    before = count(s.pixels(rubber), BLACK)
    s.move_to(cx, cy)
    wait_until("the rubber line to the cursor",
               lambda: count(s.pixels(rubber), BLACK) >= before + rubber[3] // 2)
    s.screenshot("picked-boundary")

    # A plain click near the first vertex closes the region.
    s.click_at(*view.at(0.4, 19.6))
    status_says(s, frame, FIRST_POINT)
    s.screenshot("region-made")
    saved = s.path("vertices-saved.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    with open(s.path("vertices-saved.dump.txt"), "w") as f:
        f.write(dump)
    regions = [l.strip() for l in dump.splitlines() if l.strip().startswith("region ")]
    check(len(regions) == 1, f"{len(regions)} regions saved: {regions}")
    sides = regions[0].split(" loops ")[1].count("[")
    check(sides == 4, f"the region has {sides} sides: {regions[0]}")
    points = kxaccept.key_points(dump)
    for p in ((20, 20), (40, 14), (0, 14)):
        check(any(abs(x - p[0]) < 1e-3 and abs(y - p[1]) < 1e-3 for x, y in points),
              f"no key point at {p}: {points}")
    check(len(points) == 11, f"{len(points)} key points saved, not 11: {points}")
    pre.check_running()


kxaccept.main(scenario)
