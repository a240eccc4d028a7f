#!/usr/bin/python3
# pre's confirmation screen (作成 → 確認) gives the frame back as it was before it was pushed, from
# each of the five step windows, maximised and then tiled (並べて表示): after 戻る the frame's title
# names the step window when it is maximised (" - [作図]"), the maximised window's buttons are in
# the menu bar again, the menu bar holds the same menus and the drawing palette shows exactly when
# the drawing window is the one given back.
# Evidence: the frame's title, the menu bar's menus and buttons, the palette, screenshots.
import os

import kxaccept
from kxaccept import check, plain, wait_until

PALETTE = "ツールパレット表示"
STEPS = (("作図(&D)", "作図"), ("解析域(&S)", "解析域指定"), ("境界(&P)", "拘束指定"),
         ("荷重(&L)", "荷重指定"), ("調整(&C)", "調整指定"))


def bar_menus(s, frame):
    """The menu bar and the names of the menus it shows, or (None, None) while there is none."""
    bars = s.find_all(frame, "menu bar")
    if not bars:
        return None, None
    bar = bars[0]
    items = [t for t in (bar.getChildAtIndex(i) for i in range(bar.childCount))
             if t is not None and s.showing(t) and s.extents(t)[2] > 0]
    return bar, items


def look(s, pre, frame):
    """The frame's title, the menus of its menu bar and whether the palette shows."""
    bar, items = bar_menus(s, frame)
    menus = [plain(t.name) for t in items] if bar else None
    return frame.name, menus, bool(s.find_all(pre.app(), name=PALETTE))


def window_buttons(s, frame, label):
    """A screenshot's part of the menu bar right of its last menu, where a maximised window's
    buttons are drawn (the accessible tree does not list them)."""
    bar, items = bar_menus(s, frame)
    bx, by, bw, bh = s.extents(bar)
    last = max(s.extents(t)[0] + s.extents(t)[2] for t in items)
    shot = kxaccept.image_file(s.screenshot(label))
    return kxaccept.crop_box(shot, (last + 4, by + 2, bx + bw - last - 8, bh - 4))


def confirm_and_back(s, pre, frame, item, title, label, maximised):
    s.menu(frame, "作成(&C)", item)
    area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
    kxaccept.wait_settled(f"the {title} window at rest", lambda: s.extents(area))
    before = kxaccept.wait_settled(f"{label}: the frame at rest", lambda: look(s, pre, frame))
    name, menus, palette = before
    buttons = window_buttons(s, frame, f"{label}-before")
    drawn = kxaccept.count_unlike(buttons, kxaccept.commonest_colour(buttons))
    print(f"{label}: title {name!r}, menus {menus}, palette {palette}, "
          f"{drawn} pixels of window buttons")
    check(name.endswith(f" - [{title}]") == maximised,
          f"{label}: the title {name!r} before 確認")
    check((drawn > 30) == maximised, f"{label}: {drawn} pixels of window buttons in the menu bar")
    check(palette == (title == "作図"), f"{label}: the palette shown {palette}")
    s.menu(frame, "作成(&C)", "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    wait_until(f"{label}: the menu bar gone", lambda: look(s, pre, frame)[1] is None)
    s.click(s.find(frame, "push button", "戻る"))
    wait_until(f"{label}: the confirmation screen gone", lambda: not s.showing(conf))
    wait_until(f"{label}: the frame as before 確認", lambda: look(s, pre, frame) == before)
    after = kxaccept.wait_settled(f"{label}: the menu bar at rest",
                                  lambda: window_buttons(s, frame, f"{label}-after"))
    check(after == buttons, f"{label}: the menu bar's window buttons differ from before 確認")


def scenario(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    for layout in ("maximised", "tiled"):
        if layout == "tiled":
            s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")
        for item, title in STEPS:
            confirm_and_back(s, pre, frame, item, title, f"{layout}-{title}",
                             layout == "maximised")
    pre.check_running()


kxaccept.main(scenario)
