#!/usr/bin/python3
# A line drawn in one pre, taken as a range and copied to the clipboard, is pasted into a second
# pre (another process) through the clipboard's own geometry format; there it is rotated a
# quarter turn about its end, with the angle shown below the centre, and moved; saved, reopened
# and saved again, the file holds the one line, upright and as long as it was drawn.
import math

import kxaccept
from kxaccept import check, wait_until

GEOMETRY = "application/x-pre-drawing-geometry"
EDIT = "編集(&E)"


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    wait_until(f"the {name} button enabled", lambda: s.has_state(tool, s.atspi.STATE_ENABLED))
    s.click(tool)
    return tool


def select_range(s, frame, corner, other):
    tool = choose(s, frame, "範囲選択")
    wait_until("range selection chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    s.drag(corner, other)


def edit_command(s, frame, item):
    s.menu_when_enabled(frame, EDIT, item)


def wait_prompt(s, frame, text):
    wait_until(f"the prompt {text!r}",
               lambda: any(l.name == text for l in s.find_all(frame, "label", showing=False)))


def blue_pixels(s, box):
    """The readouts' blue text (on their light grey box)."""
    w, h, rgb = s.pixels(box)
    return sum(1 for i in range(0, len(rgb), 3)
               if rgb[i + 2] > rgb[i] + 80 and rgb[i + 2] > rgb[i + 1] + 80)


def saved_line(s, path):
    dump = kxaccept.run_tool("pmxldump", path)
    check(kxaccept.step_count(dump, 1, "Segment") == 1, "the model holds not one segment")
    points = kxaccept.key_points(dump)
    check(len(points) == 2, f"the model holds {len(points)} key points, not 2")
    return dump, points


def scenario(s):
    first = s.start("pre")
    frame1 = first.window(role="frame")
    area1 = s.find(frame1, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area1)
    a, b = (x + w * 3 // 10, y + h * 6 // 10), (x + w * 6 // 10, y + h * 6 // 10)
    choose(s, frame1, "線分")
    s.click_at(*a)
    s.click_at(*b)
    s.key("Escape")
    original = s.path("original.pmxl")
    s.save_model_as(first, frame1, original)
    _, drawn = saved_line(s, original)
    length = math.dist(*drawn)

    select_range(s, frame1, (a[0] - 20, a[1] - 20), (b[0] + 20, b[1] + 20))
    edit_command(s, frame1, "選択部分を複写(&S)")
    wait_until("the geometry on the clipboard", lambda: GEOMETRY in s.clipboard_targets())

    second = s.start("pre")
    frame2 = second.window(role="frame")
    area2 = s.find(frame2, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area2)
    edit_command(s, frame2, "貼り付け(&P)")
    wait_prompt(s, frame2, "切り取ったデータを貼り付ける")
    # The paste puts the line's lower-left end where the click lands.
    p = (x + w * 2 // 10, y + h * 7 // 10)
    s.move_to(p[0] + 5, p[1])
    s.click_at(*p)
    wait_prompt(s, frame2, "レディ")
    q = (p[0] + (b[0] - a[0]), p[1])

    select_range(s, frame2, (p[0] - 20, p[1] - 20), (q[0] + 20, q[1] + 20))
    edit_command(s, frame2, "回転(&R)")
    # The hand goes back to the drawing: over the palette the buttons' tips fill the prompt pane.
    s.move_to(*p)
    wait_prompt(s, frame2, "左ボタンで、回転円心を指定して下さい。")
    s.click_at(*p)  # the centre: the line's left end
    wait_prompt(s, frame2, "選択された範囲を回転する。")
    up = (p[0], p[1] - (q[0] - p[0]) // 2)
    s.move_to(up[0] + 3, up[1])
    s.move_to(*up)
    # The angle is written 5 pixels below the centre: blue text on a light grey box.
    wait_until("the angle below the centre",
               lambda: blue_pixels(s, (p[0], p[1] + 5, 70, 18)) > 20)
    s.screenshot("rotation-with-angle")
    s.click_at(*up)
    wait_prompt(s, frame2, "レディ")

    top = p[1] - (q[0] - p[0])
    select_range(s, frame2, (p[0] - 20, top - 20), (p[0] + 20, p[1] + 20))
    edit_command(s, frame2, "移動(&M)")
    s.move_to(*p)
    wait_prompt(s, frame2, "左クリック或は右クリックメニューで目標点を指定して下さい。")
    # The default reference point (the range's lower-left) follows the cursor to the target.
    target = (p[0] + 60, p[1] - 10)
    s.move_to(target[0] + 3, target[1])
    s.move_to(*target)
    # The displacement is written 5 pixels below the point that is moved, the line's lower end.
    wait_until("the displacement below the moved point",
               lambda: blue_pixels(s, (p[0], p[1] + 5, 70, 18)) > 20)
    s.screenshot("move-with-length")
    s.click_at(*target)
    wait_prompt(s, frame2, "レディ")

    pasted = s.path("pasted.pmxl")
    s.save_model_as(second, frame2, pasted)
    _, points = saved_line(s, pasted)
    (x1, y1), (x2, y2) = points
    check(math.isclose(math.dist(*points), length, rel_tol=1e-4),
          f"the pasted line is {math.dist(*points)} long, drawn {length}")
    check(abs(x1 - x2) < 1e-3 * length, f"the rotated line {points} is not upright")
    s.menu(frame2, "ファイル(&F)", "終了(&X)")
    check(second.wait_exit() == 0, f"the second pre ended with {second.proc.returncode}")

    third = s.start("pre", pasted)
    frame3 = third.window(role="frame")
    wait_until("the pasted model in pre's title", lambda: "pasted -" in frame3.name)
    s.screenshot("reopened")
    again = s.path("again.pmxl")
    s.save_model_as(third, frame3, again)
    check(kxaccept.model_part(kxaccept.run_tool("pmxldump", pasted)) ==
          kxaccept.model_part(kxaccept.run_tool("pmxldump", again)),
          "the reopened model saves differently")
    first.check_running()
    third.check_running()


kxaccept.main(scenario)
