#!/usr/bin/python3
# Back from the generation screen: 戻る brings back the window the user left for it (here the
# division window, which has no palette) with its drawing where it was, and the drawing window
# with its palette still shows the model where it showed it before, whole, not shifted by the
# palette's width.
import kxaccept
from kxaccept import check, label_boxes, wait_until

BLUE = b"\x00\x00\xff"  # the key points' marks, the division window's count labels


def drawing_box(s, area):
    """The box (x, y, w, h) on the screen around the key points' marks in the drawing area (the
    grid's dotted lines and the axes span the whole area)."""
    x0, y0, w, h = s.extents(area)
    image = s.pixels((x0, y0, w, h))
    rgb = image[2]
    xs, ys = [], []
    for j in range(h):
        row = rgb[j * w * 3:(j + 1) * w * 3]
        for i in range(w):
            if row[i * 3:i * 3 + 3] == BLUE:
                xs.append(i)
                ys.append(j)
    check(xs, "no key point is drawn in the drawing window")
    return x0 + min(xs), y0 + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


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
    model_box = wait_until("the model drawn", lambda: drawing_box(s, drawing))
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
        wait_until("the model drawn where it was", lambda: drawing_box(s, drawing) == model_box,
                   timeout=10)
    except kxaccept.Failure:
        pass
    after = drawing_box(s, drawing)
    s.screenshot("drawing-window-again")
    check(after == model_box, f"the model moved from {model_box} to {after}")


kxaccept.main(scenario)
