#!/usr/bin/python3
# pre's confirmation screen (作成 → 確認) on the excavation example covers the step windows without
# a menu bar or the drawing palette; left with its 戻る button or with the frame's close box, it
# gives back the drawing window the user came from: active (its own 作図 menu in the menu bar, its
# palette shown), where and as large as it was, maximised and, after 重ねて表示, not; the close box
# leaves pre running.
# Evidence: the menu bar's menus, the palette's and the drawing's places, screenshots.
import os

import kxaccept
from kxaccept import check, plain, wait_until

PALETTE = "ツールパレット表示"
DRAW_MENU = "作図(D)"


def bar_menus(s, frame):
    """The names of the menus the menu bar shows, or None while there is no menu bar."""
    bars = s.find_all(frame, "menu bar")
    if not bars:
        return None
    bar = bars[0]
    return [plain(t.name) for t in (bar.getChildAtIndex(i) for i in range(bar.childCount))
            if t is not None and s.showing(t) and s.extents(t)[2] > 0]


def palette_shown(s, pre):
    return bool(s.find_all(pre.app(), name=PALETTE))


def drawing_active(s, pre, frame, area, place, when):
    """The drawing window is the active one again, at `place`."""
    wait_until(f"the 作図 menu back {when}",
               lambda: DRAW_MENU in (bar_menus(s, frame) or []))
    wait_until(f"the palette back {when}", lambda: palette_shown(s, pre))
    shown = kxaccept.wait_settled(f"the drawing window at rest {when}", lambda: s.extents(area))
    check(shown == place, f"{when} the drawing window lies at {shown}, at {place} before")


def confirm_and_leave(s, pre, frame, label, leave):
    s.menu(frame, "作成(&C)", "作図(&D)")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    place = kxaccept.wait_settled("the drawing window at rest", lambda: s.extents(area))
    check(DRAW_MENU in bar_menus(s, frame) and palette_shown(s, pre),
          f"{label}: the drawing window is not the active one before 確認")
    s.menu(frame, "作成(&C)", "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    wait_until("the menu bar gone", lambda: bar_menus(s, frame) is None)
    check(not palette_shown(s, pre), f"{label}: the palette stays beside the confirmation")
    s.screenshot(f"{label}-confirmation")
    leave()
    wait_until("the confirmation screen gone", lambda: not s.showing(conf))
    when = f"after {label}"
    drawing_active(s, pre, frame, area, place, when)
    pre.check_running(when)
    s.screenshot(label)


def scenario(s):
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"))
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation -" in frame.name)
    desktop = kxaccept.Desktop()

    def back():
        s.click(s.find(frame, "push button", "戻る"))

    def close_box():
        desktop.close(frame.name)

    for layout in ("maximised", "cascaded"):
        if layout == "cascaded":
            s.menu(frame, "ウィンドウ(&W)", "重ねて表示(&C)")
        for way, leave in (("back", back), ("close-box", close_box)):
            confirm_and_leave(s, pre, frame, f"{layout}-{way}", leave)
    pre.check_running()


kxaccept.main(scenario)
