#!/usr/bin/python3
# A circle typed in pre's drawing window with the mouse only, on the numeric keypad: the circle
# tool's centre through the right-button numeric input (座標入力), each coordinate field double-
# clicked and its value taken from the keypad that opens asking with the field's label; then the
# radius (増分入力's 円の半径) the same way. The saved file holds the circle in four quarters about
# the keyed centre, its key points at the keyed radius. Evidence: the fields' texts after each
# keypad, the saved file, a screenshot of the keypad over the coordinate dialog.
import math
import kxaccept
from kxaccept import check, wait_until

DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item
CENTRE = (10.0, 20.0)
RADIUS = 5.0


def numeric_input(s, pre, at, title):
    """Numeric input, the first item of the right-button menu, chosen by keys as the menu opens
    at a point of the drawing; returns its dialog."""
    s.click_at(*at, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    return pre.window(name=title, role="dialog")


def keyed(s, pre, dlg, label, prompt, keys, shot=None):
    """Double-clicks the field named `label`, presses C and `keys` on the keypad asking with
    `prompt`, then its OK; the field then reads the keys."""
    field = s.find(dlg, "text", label)
    s.double_click_at(*s.centre(field))
    pad = pre.window(name=prompt, role="dialog")
    for key in "C" + keys:
        s.click(s.find(pad, "push button", key))
    entry = s.find(pad, "text")
    wait_until(f"the keypad to read {keys!r}", lambda: s.text_of(entry) == keys)
    if shot:
        s.screenshot(shot)
    s.click(s.find(pad, "push button", "OK"))
    wait_until("the keypad to close", lambda: not s.showing(pad))
    wait_until(f"the field {label} to read {keys!r}", lambda: s.text_of(field) == keys)


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    middle = (x + w // 2, y + h // 2)
    tool = s.tool_button(frame, "円")
    s.click(tool)
    wait_until("the circle tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))

    point = numeric_input(s, pre, middle, "座標入力")
    keyed(s, pre, point, "Ｘ座標値(X)", "Ｘ座標値", "10", shot="keypad-over-dialog")
    keyed(s, pre, point, "Ｙ座標値(Y)", "Ｙ座標値", "20")
    s.click(s.find(point, "push button", "OK"))
    wait_until("the coordinate dialog to close", lambda: not s.showing(point))

    radius = numeric_input(s, pre, middle, "増分入力")
    keyed(s, pre, radius, "円の半径(V)", "円の半径", "5")
    s.click(s.find(radius, "push button", "OK"))
    wait_until("the radius dialog to close", lambda: not s.showing(radius))
    s.move_to(x + w - 10, y + h - 10)
    s.screenshot("keyed-circle")

    saved = s.path("keyed.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    quarters = [c for c in kxaccept.step_curves(dump, 1)
                if c[1] == "circle" and (c[2], c[3]) == CENTRE]
    check(len(quarters) == 4, f"{len(quarters)} quarters about the keyed centre, not 4")
    keys = kxaccept.key_points(dump)
    cx, cy = CENTRE
    # The circle's four key points stand on it at the keyed radius about the keyed centre.
    on_circle = [(kx, ky) for kx, ky in keys if abs(math.hypot(kx - cx, ky - cy) - RADIUS) < 1e-4]
    check(len(on_circle) == 4, f"{len(on_circle)} key points on the keyed circle, not 4: {keys}")
    pre.check_running()


kxaccept.main(scenario)
