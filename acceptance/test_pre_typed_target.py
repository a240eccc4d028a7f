#!/usr/bin/python3
# The target of a range move typed through the right-button numeric input: the dialog asks for
# it as distances from the range's reference point (its lower-left) or as absolute coordinates,
# and the next move finds the dialog in the kind it was last answered in. The saved file holds
# the line moved by the typed distances, then with its lower-left end at the typed point.
import math

import kxaccept
from kxaccept import check, wait_until

TARGET_PROMPT = "左クリック或は右クリックメニューで目標点を指定して下さい。"
DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item


def choose(s, frame, name, stays_checked=True):
    tool = s.tool_button(frame, name)
    wait_until(f"the {name} button enabled", lambda: s.has_state(tool, s.atspi.STATE_ENABLED))
    s.click(tool)
    if stays_checked:
        wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def wait_prompt(s, frame, text):
    wait_until(f"the prompt {text!r}",
               lambda: any(l.name == text for l in s.find_all(frame, "label", showing=False)))


def typed_target(s, pre, point, kind, values):
    """Numeric input by the right-button menu; the target typed in the given kind. Returns
    whether the dialog opened as relative."""
    s.click_at(*point, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    dlg = pre.window(name="目標座標入力", role="dialog")
    opened_relative = s.has_state(s.find(dlg, "radio button", "相対座標(&C)"),
                                  s.atspi.STATE_CHECKED)
    radio = s.find(dlg, "radio button", kind)
    s.click(radio)
    wait_until(f"{kind} chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    for label, value in values:
        s.replace_text(s.find(dlg, "text", label), value)
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dlg))
    return opened_relative


def line_ends(s, pre, frame, name):
    path = s.path(name)
    s.save_model_as(pre, frame, path)
    points = kxaccept.key_points(kxaccept.run_tool("pmxldump", path))
    check(len(points) == 2, f"{len(points)} key points saved, not 2")
    return sorted(points)


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    a, b = (x + w * 3 // 10, y + h * 6 // 10), (x + w * 6 // 10, y + h * 6 // 10)
    choose(s, frame, "線分")
    s.click_at(*a)
    s.click_at(*b)
    s.key("Escape")
    drawn = line_ends(s, pre, frame, "drawn.pmxl")
    # From the lower right: the palette floats over the upper left corner.
    everything = ((x + w - 5, y + h - 5), (x + 5, y + 5))

    # Five to the right and five down from the reference point.
    choose(s, frame, "範囲選択")
    s.drag(*everything)
    choose(s, frame, "移動", stays_checked=False)
    wait_prompt(s, frame, TARGET_PROMPT)
    opened_relative = typed_target(s, pre, (x + w // 2, y + h // 2), "相対座標(&C)",
                                   [("Ｘ距離差(&X)", "5"), ("Ｙ距離差(&Y)", "-5")])
    check(not opened_relative, "the first typed target was not asked as absolute coordinates")
    moved = line_ends(s, pre, frame, "relative.pmxl")
    for (px, py), (qx, qy) in zip(drawn, moved):
        check(abs(qx - px - 5) < 1e-3 and abs(qy - py + 5) < 1e-3,
              f"({px}, {py}) went to ({qx}, {qy}), not 5 right and 5 down")

    # The next move's dialog opens as relative; answered absolute, the line's lower-left end
    # lands on the typed point.
    choose(s, frame, "範囲選択")
    s.drag(*everything)
    choose(s, frame, "移動", stays_checked=False)
    wait_prompt(s, frame, TARGET_PROMPT)
    opened_relative = typed_target(s, pre, (x + w // 2, y + h // 2), "絶対座標(&A)",
                                   [("Ｘ座標値(&X)", "10"), ("Ｙ座標値(&Y)", "20")])
    check(opened_relative, "the second typed target was not asked as the first was answered")
    placed = line_ends(s, pre, frame, "absolute.pmxl")
    check(abs(placed[0][0] - 10) < 1e-3 and abs(placed[0][1] - 20) < 1e-3,
          f"the line's lower-left end is at {placed[0]}, not (10, 20)")
    length = math.dist(*drawn)
    check(abs(math.dist(*placed) - length) < 1e-3, "the moved line changed its length")
    pre.check_running()


kxaccept.main(scenario)
