#!/usr/bin/python3
# While an end point is held by the end-point modification tool, the values of the segments at it
# are shown as the drawing mode for end-point editing chooses: a quarter arc and a line meet at
# (5, 0); with 全部表示 the arc's and the line's labels show (each as it stands and as the drop
# would make it: four), with 円弧値表示 only the arc's two, with 線分長表示 only the line's two,
# and the last two together are the first. The point is let go with Escape; the model is as it was.
import kxaccept
from kxaccept import check, label_boxes, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)
LABEL = b"\xc8\xc8\xc8"  # the value labels' light grey
MODES = (("全部表示 (&Z)", 4), ("円弧値表示 (&E)", 2), ("線分長表示 (&S)", 2))


def near(text, value):
    try:
        return abs(float(text) - value) < 0.05
    except ValueError:
        return False


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    s.click(tool)
    wait_until(f"the tool {name} chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))


def drawing_mode(s, pre, frame, page, radio_name):
    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", page))
    radio = s.find(sheet, "radio button", radio_name)
    s.click(radio)
    wait_until(f"{radio_name} chosen", lambda: s.has_state(radio, s.atspi.STATE_CHECKED))
    s.click(s.find(sheet, "push button", "OK"))
    wait_until("the sheet to close", lambda: not s.showing(sheet))


def draw_arc_and_line(s, pre, frame, view):
    drawing_mode(s, pre, frame, "円弧入力", "2角中心モード (&K)")
    choose(s, frame, "円弧")
    s.click_at(*view.at(8, 8))
    ask = pre.window(name="円弧極座標入力", role="dialog")
    for label, value in (("円心座標Ｘ(&X)", "0"), ("円心座標Ｙ(&Y)", "0"), ("円弧の半径(&R)", "5"),
                         ("開始角度(&S)", "0"), ("終了角度(&E)", "90")):
        s.replace_text(s.find(ask, "text", label), value)
    s.click(s.find(ask, "push button", "OK"))
    wait_until("the arc dialog to close", lambda: not s.showing(ask))
    choose(s, frame, "線分")
    s.click_at(*view.at(5, 0))
    s.click_at(*view.at(10, 0))
    s.key("Escape")


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    draw_arc_and_line(s, pre, frame, view)
    before = s.path("before.pmxl")
    s.save_model_as(pre, frame, before)
    dump = kxaccept.run_tool("pmxldump", before)
    check(len(kxaccept.key_points(dump)) == 3, "the arc and the line do not meet at (5, 0)")
    check(label_boxes(s, view.area, LABEL) == [], "labels on the drawing before any pick")

    shown = {}
    for mode, count in MODES:
        drawing_mode(s, pre, frame, "点修正時表示", mode)
        choose(s, frame, "点の修正")
        s.click_at(*view.at(5, 0))
        # Held: the pointer goes up the arc, the line's far end stays at (10, 0).
        # (Moved again until it shows: the pick puts the pointer onto the point after a while.)
        wait_until("the pointer's x in the status bar", lambda: s.move_to(*view.at(4.6, 2.6))
                   or any(near(s.text_of(l), 4.6) for l in s.find_all(frame, "label",
                                                                      showing=False)))
        # The hand rests there past the edit's 400 ms, before which moves show nothing.
        kxaccept._tremble(s.atspi.Registry.generateMouseEvent, view.at(4.6, 2.6), 0.6)
        boxes = wait_until(f"{count} labels with {mode}", lambda: (
            lambda b: b if len(b) == count else None)(label_boxes(s, view.area, LABEL)))
        s.screenshot("held-" + mode.split()[0])
        shown[mode] = set(boxes)
        s.key("Escape")
        wait_until("the labels gone after Escape",
                   lambda: label_boxes(s, view.area, LABEL) == [])

    arcs, lengths = shown[MODES[1][0]], shown[MODES[2][0]]
    check(not arcs & lengths, f"the arc's labels {arcs} and the line's {lengths} coincide")
    check(arcs | lengths == shown[MODES[0][0]],
          f"all: {shown[MODES[0][0]]}, not the arc's {arcs} and the line's {lengths}")

    after = s.path("after.pmxl")
    s.save_model_as(pre, frame, after)
    a = kxaccept.model_part(dump)
    b = kxaccept.model_part(kxaccept.run_tool("pmxldump", after))
    check(a == b, "holding and letting go changed the model:\n" + kxaccept.first_difference(a, b))
    pre.check_running()


kxaccept.main(scenario)
