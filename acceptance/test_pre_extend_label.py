#!/usr/bin/python3
# The extend command (線の伸縮) shows the value label of the range's one segment as soon as it is
# chosen, and the label follows each extension: a line from (2, 5) to (8, 5), chosen as the range,
# shows one light grey label near its middle; lengthened by 2 at its right end it shows one label
# further right, at the new middle, and the saved end lies 2 further along.
import kxaccept
from kxaccept import check, label_boxes, wait_until

RANGE = (-2.0, -2.0, 14.0, 14.0)
LABEL = b"\xc8\xc8\xc8"  # the value labels' light grey


def one_label(s, view, what):
    return wait_until(what, lambda: (lambda b: b if len(b) == 1 else None)(
        label_boxes(s, view.area, LABEL)))


def digits_in(s, centre):
    """Whether the label about `centre` shows blue digits (their edges blend into the grey)."""
    x, y = centre
    _, _, rgb = s.pixels((x - 40, y - 10, 80, 20))
    return sum(rgb[i + 2] > rgb[i] + 80 and rgb[i + 2] > rgb[i + 1] + 80
               for i in range(0, len(rgb), 3)) > 10


def saved_ends(s, pre, frame, name):
    """The saved key points, sorted: the line's two ends."""
    path = s.path(name)
    s.save_model_as(pre, frame, path)
    return sorted(kxaccept.key_points(kxaccept.run_tool("pmxldump", path)))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    s.palette_aside(frame, view.area)
    s.choose_tool(frame, "線分")
    s.click_at(*view.at(2, 5))
    s.click_at(*view.at(8, 5))
    s.key("Escape")
    wait_until("the line painted", lambda: view.solid((3, 5), (7, 5)))
    s.choose_tool(frame, "範囲選択")
    s.drag(view.at(1, 4), view.at(9, 6))
    check(label_boxes(s, view.area, LABEL) == [], "a label shows before the extend command")

    s.choose_tool(frame, "線の伸縮")
    label = one_label(s, view, "the line's label under 線の伸縮")[0]
    mx, my = view.at(5, 5)
    check(abs(label[0] - mx) < 40 and 0 <= label[1] - my < 20,
          f"the label at {label} is not beside the line's middle {mx, my}")
    check(digits_in(s, label), "the label shows no digits")
    s.screenshot("extend-label")

    (ax, ay), (bx, by) = saved_ends(s, pre, frame, "before.pmxl")
    s.click_at(*view.at(8, 5))
    ask = pre.window(name="増分入力", role="dialog")
    s.replace_text(s.find(ask, "text", "長さ増分(&V)"), "2")
    s.click(s.find(ask, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(ask))
    moved = one_label(s, view, "the label at the new middle")[0]
    nx, _ = view.at(6, 5)
    check(abs(moved[0] - label[0] - (nx - mx)) <= 3 and moved[1] == label[1],
          f"the label moved from {label} to {moved}, not with the middle to x {nx}")
    s.screenshot("extended-label")

    # The right end went 2 further along the line; the left one stayed.
    keys = saved_ends(s, pre, frame, "extended.pmxl")
    (cx, cy), (dx, dy) = keys
    check((cx, cy) == (ax, ay) and abs(dx - (bx + 2)) < 0.01 and abs(dy - by) < 0.01,
          f"the ends {keys}, not ({ax}, {ay}) and 2 beyond ({bx}, {by})")
    pre.check_running()


kxaccept.main(scenario)
