#!/usr/bin/python3
# Back from the generation screen: 戻る brings back the window the user left for it (here the
# division window, which has no palette) with its drawing where it was, and the drawing window
# with its palette still shows the model where it showed it before, whole, not shifted by the
# palette's width.
import kxaccept
from kxaccept import check, label_boxes, wait_until

BLUE = kxaccept.KEY_POINT_BLUE  # also the division window's count labels


def inside(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return ax < x and ay < y and x + w < ax + aw and y + h < ay + ah


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()
    palette = s.find(pre.app(), name="ツールパレット表示")
    # The drawing window with its palette, the model whole in it.
    drawing = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    drawing_place = s.extents(drawing)
    model_box = wait_until("the model drawn", lambda: kxaccept.key_point_box(s, drawing))
    check(inside(model_box, drawing_place),
          f"the model {model_box} is not inside the drawing window {drawing_place}")
    s.screenshot("drawing-window")

    # The division window (no palette beside it), then the generation screen.
    s.menu(frame, "作成(&C)", "調整(&C)")
    divisions = s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    wait_until("the palette gone with the drawing window", lambda: not s.showing(palette))
    division_place = s.extents(divisions)
    labels = wait_until("the count labels", lambda: label_boxes(s, divisions, BLUE))
    s.screenshot("division-window")
    s.menu(frame, "作成(&C)", "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    check(not s.showing(palette), "the palette beside the generation screen")
    s.click(decide)
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))

    # 戻る: the division window as it was left, its labels where they were.
    s.screenshot("back-from-generation")
    check(s.showing(divisions), "the division window is not the one that came back")
    check(not s.showing(palette), "the drawing palette came back beside the division window")
    check(s.extents(divisions) == division_place,
          f"the division window moved from {division_place} to {s.extents(divisions)}")
    try:
        wait_until("the labels where they were",
                   lambda: label_boxes(s, divisions, BLUE) == labels, timeout=10)
    except kxaccept.Failure:
        pass
    check(label_boxes(s, divisions, BLUE) == labels,
          f"the count labels moved from {labels} to {label_boxes(s, divisions, BLUE)}")

    # And the drawing window shows the model where it showed it, whole.
    s.menu(frame, "作成(&C)", "作図(&D)")
    wait_until("the palette back", lambda: s.showing(palette))
    wait_until("the drawing window in its place", lambda: s.extents(drawing) == drawing_place)
    try:
        wait_until("the model drawn where it was",
                   lambda: kxaccept.key_point_box(s, drawing) == model_box, timeout=10)
    except kxaccept.Failure:
        pass
    after = kxaccept.key_point_box(s, drawing)
    s.screenshot("drawing-window-again")
    check(after == model_box, f"the model moved from {model_box} to {after}")


kxaccept.main(scenario)
