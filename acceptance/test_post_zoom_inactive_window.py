#!/usr/bin/python3
# Post's zoom-in mode on the analysed excavation example, its windows tiled (倍率をそろえる on, so
# a zoom of one window would reach all): a left click, a right click and a left drag on a window
# that is not the active one only make it the active one. No window's scale changes (each read
# from its own scale dialog), no menu opens, and the mode stays on.
import re

import kxaccept
from kxaccept import check, wait_settled, wait_until

SHOWN = [("変形図", "変形図(&D)"), ("色分け", "色分け(&M)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(&C)")]
NUMBER = re.compile(r"^\s*-?\d+(\.\d+)?\s*$")
ZOOM_IN = ("ズーム(&Z)", "拡大(&I)")


def activate(s, frame, item):
    s.menu(frame, "表示(&V)", item)


def scale_of(s, post, frame, item):
    """The scale of the window of 表示 → `item`, read from its scale dialog."""
    activate(s, frame, item)
    s.menu(frame, "ズーム(&Z)", "倍率の設定(&M)...")
    dialog = post.window(name="スケールの変更", role="dialog")
    value = float(s.find(dialog, "label", NUMBER).name)
    s.click(s.find(dialog, "push button", re.compile("^キャンセル")))
    wait_until("the scale dialog closed",
               lambda: not any(s.showing(d) for d in post.windows() if d.name == "スケールの変更"))
    return value


def scales(s, post, frame):
    return {title: scale_of(s, post, frame, item) for title, item in SHOWN}


def title_strip(box):
    """The title bar above a window's drawing: its colours show whether the window is active."""
    x, y, w, _ = box
    return (x, y - 12, w, 8)


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    for title, item in SHOWN[1:]:
        activate(s, frame, item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window restored", lambda: s.extents(area)[3] >= 150)
    s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")
    areas = {title: s.find(frame, name=title, role=kxaccept.DRAWING_ROLES) for title, _ in SHOWN}
    wait_settled("the windows tiled", lambda: {t: s.extents(a) for t, a in areas.items()})
    linked = s.menu_item(frame, "ズーム(&Z)", "倍率をそろえる(&T)")
    check(s.has_state(linked, s.atspi.STATE_CHECKED), "倍率をそろえる is not on")
    # Tiling fits each window anew; the linked views then take the active window's scale.
    before = wait_until("the tiled windows at one scale", lambda: (
        lambda read: read if len(set(read.values())) == 1 else None)(scales(s, post, frame)))
    print(f"scales before: {before}")
    s.screenshot("tiled")

    target = "色分け"
    for gesture in ("left-click", "right-click", "left-drag"):
        activate(s, frame, SHOWN[0][1])  # 変形図 active, the colour map not
        box = s.extents(areas[target])
        strip = wait_settled("the colour map's title bar", lambda: s.pixels(title_strip(box)))
        shown = wait_settled("the colour map painted", lambda: s.pixels(box))
        s.menu(frame, *ZOOM_IN)
        item = s.menu_item(frame, *ZOOM_IN)
        wait_until("拡大 checked", lambda: s.has_state(item, s.atspi.STATE_CHECKED))
        x, y, w, h = box
        start, end = (x + w // 3, y + h // 3), (x + 2 * w // 3, y + 2 * h // 3)
        if gesture == "left-click":
            s.click_at(*start)
        elif gesture == "right-click":
            s.click_at(*start, button=3)
        else:
            kxaccept.held_drag(s, start, end)
        wait_until(f"the {gesture} to activate the colour map",
                   lambda: s.pixels(title_strip(box)) != strip)
        wait_settled("the colour map after the press", lambda: s.pixels(box))
        s.screenshot(f"{gesture}-on-inactive")
        check(s.pixels(box) == shown, f"the {gesture} changed the colour map's drawing")
        # The mode's menu, had it opened, would hold its end.
        check(s._popup_item_any(frame, "ズームモードの中止(&A)") is None,
              f"the {gesture} opened the zoom menu")
        check(s.has_state(item, s.atspi.STATE_CHECKED), f"the {gesture} ended the zoom mode")
        after = scales(s, post, frame)  # the zoom menu ends the mode
        print(f"scales after the {gesture}: {after}")
        check(after == before, f"the {gesture} changed the scales from {before} to {after}")
    post.check_running()


kxaccept.main(scenario)
