#!/usr/bin/python3
# The mirror copy's axis typed through the right-button numeric input: one dialog takes the
# axis point and its direction, so the direction is not asked again; after the copy question is
# answered yes, the saved file holds the line and its mirror image below it.
import kxaccept
from kxaccept import check, wait_until

AXIS_PROMPT = "左クリック或は右クリックメニューで対称軸を指定して下さい。"
DOWN_KEY = 0xFF54  # the X key symbol of the down arrow: the menu's first item


def choose(s, frame, name, stays_checked=True):
    tool = s.tool_button(frame, name)
    wait_until(f"the {name} button enabled", lambda: s.has_state(tool, s.atspi.STATE_ENABLED))
    s.click(tool)
    if stays_checked:
        wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def saved_points(s, pre, frame, name):
    path = s.path(name)
    s.save_model_as(pre, frame, path)
    return sorted(kxaccept.key_points(kxaccept.run_tool("pmxldump", path)))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    choose(s, frame, "線分")
    s.click_at(x + w * 3 // 10, y + h * 4 // 10)
    s.click_at(x + w * 6 // 10, y + h * 4 // 10)
    s.key("Escape")
    drawn = saved_points(s, pre, frame, "drawn.pmxl")
    check(len(drawn) == 2, f"{len(drawn)} key points drawn, not 2")
    axis = drawn[0][1] - 10.0  # a horizontal axis below the line

    choose(s, frame, "範囲選択")
    # From the lower right: the palette floats over the upper left corner.
    s.drag((x + w - 5, y + h - 5), (x + 5, y + 5))
    choose(s, frame, "軸対称コピー", stays_checked=False)
    wait_until(f"the prompt {AXIS_PROMPT!r}",
               lambda: any(l.name == AXIS_PROMPT for l in s.find_all(frame, "label",
                                                                      showing=False)))
    s.click_at(x + w // 2, y + h * 8 // 10, button=3)
    s.atspi.Registry.generateKeyboardEvent(DOWN_KEY, None, s.atspi.KEY_SYM)
    s.key("Return")
    dlg = pre.window(name="対称軸参照点座標", role="dialog")
    radio = s.find(dlg, "radio button", "水平対称軸(&H)")
    s.click(radio)
    wait_until("the horizontal axis chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.replace_text(s.find(dlg, "text", "Ｘ座標値(&X)"), "0")
    s.replace_text(s.find(dlg, "text", "Ｙ座標値(&Y)"), repr(axis))
    s.screenshot("typed-mirror-axis")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dlg))
    # The next question is whether to copy: the direction was typed already.
    s.answer_box(pre, "はい(Y)", text="この対称軸でコピーしますか?")

    points = saved_points(s, pre, frame, "mirrored.pmxl")
    check(len(points) == 4, f"{len(points)} key points after the mirror copy, not 4")
    for px, py in drawn:
        want = (px, 2 * axis - py)
        check(any(abs(qx - want[0]) < 1e-3 and abs(qy - want[1]) < 1e-3 for qx, qy in points),
              f"no mirror image of ({px}, {py}) at {want}: {points}")
    pre.check_running()


kxaccept.main(scenario)
