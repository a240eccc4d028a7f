#!/usr/bin/python3
# pre's view of the excavation example, zoomed as a user zooms with the Zoom menu and clicks.
# Deep zoom: far past the scale where the drawing's integer coordinates would run out, pre
# stays alive, and zooming out brings the model back where it was. Linked views: with the step
# windows maximised and linked, going from the drawing window (its palette docked beside the
# workspace) to another step window and back leaves the model in place on the screen.
import os

import kxaccept
from kxaccept import check, wait_until

ZOOM = "ズーム(&Z)"
DEEP_ZOOMS = 60
ZOOM_STEP = 1.5  # one zoom-in
SLACK = 4  # pixels the model may move: key point marks and rounding


def model_box(image):
    """The bounding box (x0, y0, x1, y1) of the pixels unlike the background, or None."""
    w, h, rgb = image
    bg = kxaccept.commonest_colour(image)
    xs, ys = [], []
    for y in range(h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        cols = [x for x in range(w) if row[x * 3:x * 3 + 3] != bg]
        if cols:
            xs += (cols[0], cols[-1])
            ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def settled(s, box):
    """The pixels inside box once two grabs in a row agree (a repaint may still be due)."""
    last = [None]

    def same():
        image = s.pixels(box)
        if image == last[0]:
            return image
        last[0] = image
        return None
    return wait_until("the picture to settle", same)


def near(a, b, slack=SLACK):
    return a is not None and b is not None and all(abs(p - q) <= slack for p, q in zip(a, b))


def open_example(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    return pre, frame


def arm(s, frame, command):
    """Chooses a Zoom menu command; the zoom stays armed after each click. The menu opens only
    once pre has taken the clicks before it."""
    s.menu(frame, ZOOM, command)
    wait_until("the Zoom menu to close", lambda: not s._popup_item(frame, command))


def zoom_once(s, frame, command, point):
    """One click of the armed zoom at `point`, done when this returns."""
    s.click_at(*point)
    arm(s, frame, command)


def regions_canvas(s, frame):
    """The regions window's drawing area, once it is the active window."""
    s.menu(frame, "作成(&C)", "解析域(&S)")
    return s.find(frame, name="解析域指定", role=kxaccept.DRAWING_ROLES)


def deep_zoom(s):
    pre, frame = open_example(s)
    # The regions window fills the lower half of the model: a zoom that jumps away from the
    # point it was asked to show lands in the fill.
    area = regions_canvas(s, frame)
    box = s.extents(area)
    x, y, w, h = box
    first = settled(s, box)
    first_box = model_box(first)
    check(first_box, "the regions window shows no model at the start")
    s.screenshot("start")
    x0, y0, x1, y1 = first_box
    # Halfway across the upper half of the model, outside the fill.
    target = (x + (x0 + x1) // 2, y + y0 + (y1 - y0) // 4)
    plain = kxaccept.crop_box(first, (target[0] - x, target[1] - y, 1, 1))[2]
    centre = (x + w // 2, y + h // 2)

    arm(s, frame, "拡大(&L)")
    s.click_at(*target)
    for _ in range(DEEP_ZOOMS - 1):
        s.click_at(*centre)
    arm(s, frame, "縮小(&S)")
    pre.check_running("zooming in")
    deep = settled(s, box)
    s.screenshot("zoomed-in")
    colours = set(kxaccept.colours_of(deep))
    check(colours == {plain}, f"{DEEP_ZOOMS} zoom-ins into a plain part of the model show "
          f"{len(colours)} colours, {sorted(colours)[:4]}, not only its {plain}")

    # Zooming in stops while the model's pixels still fit the integer range, so zooming out
    # brings the model back, with the zoomed point in the middle, after at most as many steps:
    # the first step that shows it no wider than at first shows it at most one step smaller.
    cx, cy = centre[0] - x, centre[1] - y
    width = x1 - x0
    for n in range(1, DEEP_ZOOMS + 1):
        zoom_once(s, frame, "縮小(&S)", centre)
        pre.check_running(f"zooming out ({n})")
        back = model_box(settled(s, box))
        if back and back[2] - back[0] <= width + SLACK:
            break
    s.screenshot("zoomed-out")
    check(back and back[2] - back[0] <= width + SLACK,
          f"after {DEEP_ZOOMS} zoom-ins and as many zoom-outs the model lies at {back}, "
          f"{x1 - x0} pixels wide at first")
    ratio = (back[2] - back[0]) / width
    check(ratio * ZOOM_STEP >= 1 - 0.02, f"the model came back {ratio:.3f} times its size")
    top = cy - (target[1] - y - y0) * ratio
    check(abs((back[0] + back[2]) / 2 - cx) <= SLACK and abs(back[1] - top) <= SLACK,
          f"the model came back at {back}, not about the zoomed point at ({cx}, {cy}) "
          f"(its top edge at {top:.0f})")
    print(f"the model came back after {n} zoom-outs", flush=True)
    s.key("Escape")
    pre.check_running()
    pre.stop()


def linked_views(s):
    pre, frame = open_example(s)
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    check(s.has_state(s.menu_item(frame, ZOOM, "倍率をそろえる(&T)"), s.atspi.STATE_CHECKED),
          "the step windows are not linked at the start")

    # Without the grid the drawing window's background is plain: the model alone stands out.
    s.menu(frame, "設定(&S)", "方眼紙設定(&G)...")
    dialog = pre.window(name="方眼紙設定", role="dialog")
    shown = s.find(dialog, "check box", "方眼紙を表示する(&V)")
    s.click(shown)
    wait_until("the grid unticked", lambda: not s.has_state(shown, s.atspi.STATE_CHECKED))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the grid dialog to close", lambda: not s.showing(dialog))

    # The palette, floating over the drawing at first, docked at the frame's left edge by its
    # title: beside the drawing window's workspace, not over the model.
    palette = s.find(pre.app(), name="ツールパレット表示")
    px, py, pw, _ = s.extents(palette)
    ax, ay, _, ah = s.extents(area)
    s.drag((px + pw // 4, py + 8), (ax + 5, ay + ah // 2))
    wait_until("the palette docked beside the drawing", lambda: s.extents(area)[0] > ax + pw // 2)

    # Zoomed out once about a point off the centre: the linked windows take the new view.
    box = s.extents(area)
    x, y, w, h = box
    arm(s, frame, "縮小(&S)")
    zoom_once(s, frame, "縮小(&S)", (x + w * 2 // 5, y + h * 2 // 5))
    s.key("Escape")
    drawn = model_box(settled(s, box))
    check(drawn, "the drawing window shows no model")
    s.screenshot("drawing-window")

    for command, label in (("解析域(&S)", "regions"), ("作図(&D)", "drawing-again")):
        s.menu(frame, "作成(&C)", command)
        wait_until(f"the {label} window active",
                   lambda: (s.extents(area) != box) == (label == "regions"))
        where = model_box(settled(s, box))
        s.screenshot(label)
        check(near(where, drawn),
              f"the model lies at {where} in the {label} window, at {drawn} in the drawing "
              "window")
    pre.check_running()


def scenario(s):
    deep_zoom(s)
    linked_views(s)


kxaccept.main(scenario)
