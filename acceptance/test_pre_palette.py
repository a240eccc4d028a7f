#!/usr/bin/python3
# pre's drawing palette as a user first meets it: floating over the drawing's upper-left corner,
# three buttons to a row in the command order (点 線分 ＢＯＸ, then 円弧 …), each button a
# picture with no text, and dockable: dragged by its title onto the frame's left edge it docks.
import kxaccept
from kxaccept import check, wait_until

ORDER = ["点", "線分", "ＢＯＸ", "円弧", "円", "楕円"]
SLACK = 12  # pixels: the palette's frame and title bar beside the client origin


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    ax, ay, aw, ah = s.extents(area)
    buttons = [s.tool_button(frame, name) for name in ORDER]
    boxes = [s.extents(b) for b in buttons]
    s.screenshot("palette")

    first = boxes[0]
    check(ax - SLACK <= first[0] <= ax + SLACK + 20 and ay <= first[1] <= ay + 40,
          f"the first button {first} is not at the drawing's upper-left corner ({ax}, {ay})")
    rows = [boxes[0:3], boxes[3:6]]
    for row in rows:
        check(len({b[1] for b in row}) == 1 and row[0][0] < row[1][0] < row[2][0],
              f"the buttons {row} do not stand in one row in order")
    check(rows[1][0][1] > rows[0][0][1] and rows[1][0][0] == rows[0][0][0],
          f"円弧 {rows[1][0]} does not begin the second row under 点 {rows[0][0]}")

    # Each button is a picture: ink unlike the button's face, and no more than an icon holds.
    for name, (x, y, w, h) in zip(ORDER, boxes):
        image = s.pixels((x, y, w, h))
        face = kxaccept.commonest_colour(image)
        ink = kxaccept.count_unlike(image, face)
        check(20 < ink < w * h // 2, f"the {name} button shows {ink} pixels of ink, not a picture")

    # Docked at the frame's left edge by its title, as a user moves it out of the drawing.
    app = frame.getApplication()
    palette = s.find(app, name="ツールパレット表示")
    px, py, pw, _ = s.extents(palette)
    fx, fy, _, fh = s.extents(frame)
    s.drag((px + pw // 4, py + 8), (fx + 4, fy + fh // 2))
    wait_until("the palette docked at the left, beside the drawing",
               lambda: s.extents(s.tool_button(frame, "点"))[0] < s.extents(area)[0])
    s.screenshot("docked")
    pre.check_running()


kxaccept.main(scenario)
