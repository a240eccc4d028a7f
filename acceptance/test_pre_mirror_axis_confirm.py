#!/usr/bin/python3
# The mirror copy's axis by a left click: the confirmation asks the axis direction with the
# template's texts (the radios with their letters under "対称軸タイプ", the cancel button "取消")
# and shows the axis through the clicked point ("垂直直線" "X = ..." for the vertical one, following
# the radio to "Y = ..."); cancelling copies nothing and waits for the axis again; the horizontal
# axis chosen and the copy answered yes, the saved file holds the line and its mirror image
# straight below it, mirrored about the Y the box showed.
import kxaccept
from kxaccept import check, wait_until

AXIS_PROMPT = "左クリック或は右クリックメニューで対称軸を指定して下さい。"


def wait_for_axis_prompt(s, frame):
    wait_until(f"the prompt {AXIS_PROMPT!r}",
               lambda: any(l.name == AXIS_PROMPT for l in s.find_all(frame, "label",
                                                                      showing=False)))


def axis_text(s, dlg, prefix):
    """The box's axis label once it starts with prefix ("X = " or "Y = ")."""
    return wait_until(f"the axis shown as {prefix!r}", lambda: next(
        (t for t in (s.text_of(l) for l in s.find_all(dlg, "label")) if t.startswith(prefix)),
        None))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    s.choose_tool(frame, "線分")
    s.click_at(x + w * 3 // 10, y + h * 4 // 10)
    s.click_at(x + w * 6 // 10, y + h * 4 // 10)
    s.key("Escape")
    drawn = s.saved_key_points(pre, frame, "drawn.pmxl")
    check(len(drawn) == 2, f"{len(drawn)} key points drawn, not 2")

    s.choose_tool(frame, "範囲選択")
    # From the lower right: the palette floats over the upper left corner.
    s.drag((x + w - 5, y + h - 5), (x + 5, y + 5))
    s.choose_tool(frame, "軸対称コピー", stays_checked=False)
    wait_for_axis_prompt(s, frame)
    s.click_at(x + w // 2, y + h * 8 // 10)
    dlg = pre.window(name="対称軸確認", role="dialog")
    s.find(dlg, "radio button", "鉛直対称軸(&V)")
    s.find(dlg, None, "対称軸タイプ")
    s.find(dlg, "label", "垂直直線")
    axis_text(s, dlg, "X = ")
    s.click(s.find(dlg, "push button", "取消"))
    wait_until("the confirmation to close", lambda: not s.showing(dlg))
    wait_for_axis_prompt(s, frame)
    check(len(s.saved_key_points(pre, frame, "cancelled.pmxl")) == 2, "the cancel copied something")

    s.click_at(x + w // 2, y + h * 8 // 10)
    dlg = pre.window(name="対称軸確認", role="dialog")
    radio = s.find(dlg, "radio button", "水平対称軸(&H)")
    s.click(radio)
    wait_until("the horizontal axis chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    shown_y = float(axis_text(s, dlg, "Y = ")[4:])
    s.screenshot("mirror-axis-confirm")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the confirmation to close", lambda: not s.showing(dlg))
    s.answer_box(pre, "はい(Y)", text="この対称軸でコピーしますか?")

    points = s.saved_key_points(pre, frame, "mirrored.pmxl")
    check(len(points) == 4, f"{len(points)} key points after the mirror copy, not 4")
    line_y = drawn[0][1]
    images = [p for p in points if abs(p[1] - line_y) > 1e-3]
    check(len(images) == 2 and all(p[1] < line_y for p in images),
          f"the images are not below the line at y {line_y}: {points}")
    for px, _ in drawn:
        check(any(abs(qx - px) < 1e-3 for qx, _ in images), f"no image straight below x {px}")
    axis_y = (line_y + images[0][1]) / 2
    check(abs(axis_y - shown_y) < 0.006, f"mirrored about y {axis_y}, the box showed {shown_y}")
    pre.check_running()


kxaccept.main(scenario)
