#!/usr/bin/python3
# Each step window's menus hold its own commands: with the drawing window opened first and the
# restraint window active, the edit, settings and window menus show none of the drawing
# window's items, however often they are opened; back in the drawing window they are there.
import kxaccept
from kxaccept import MENU_ROLES, check, plain, wait_until

# Items the drawing window puts in the frame's menus: (menu, item).
DRAWING_ITEMS = (("編集(E)", "移動(M)"), ("編集(E)", "全削除(A)"),
                 ("設定(S)", "方眼紙設定(G)"), ("ウィンドウ(W)", "ツールパレット(P)"))


def popup_of(s, pre):
    for w in pre.windows():
        if w.getRoleName() == "popup menu" and s.extents(w)[2] > 0:
            return w
        hits = [h for h in s.find_all(w, "popup menu", depth=3) if s.extents(h)[2] > 0]
        if hits:
            return hits[0]
    return None


def shown_items(s, pre, frame, top):
    """The names of the items menu `top` of the bar shows when opened."""
    s.click(s.find(s.find(frame, "menu bar"), MENU_ROLES, top))
    popup = wait_until(f"the menu {top}", lambda: popup_of(s, pre), timeout=5)
    names = [plain(h.name) for h in s.find_all(popup, MENU_ROLES, depth=1)
             if h.name and s.extents(h)[2] > 0]
    s.key("Escape")
    wait_until("the menu to close", lambda: not popup_of(s, pre), timeout=10)
    return names


TITLES = {"作図(&D)": "作図", "境界(&P)": "拘束指定"}


def window(s, frame, step):
    s.menu_when_enabled(frame, "作成(&C)", step)
    wait_until(f"the window {step}", lambda: TITLES[step] in frame.name, timeout=10)


def scenario(s):
    geometry = s.path("excavation_geometry.pmxl")
    kxaccept.run_tool("excavation_geometry", geometry)
    pre = s.start("pre", geometry)
    frame = pre.window(role="frame")
    wait_until("pre's menu bar", lambda: s.find_all(frame, "menu bar"))

    window(s, frame, "作図(&D)")
    for top, item in DRAWING_ITEMS:
        check(item in shown_items(s, pre, frame, top), f"the drawing window's {top} lacks {item}")

    window(s, frame, "境界(&P)")
    # Every opening updates the commands: the second round is where the items came back.
    for round_ in (1, 2):
        for top, item in DRAWING_ITEMS:
            shown = shown_items(s, pre, frame, top)
            check(item not in shown, f"round {round_}: the restraint window's {top} shows the "
                  f"drawing window's {item}: {shown}")
    s.screenshot("restraint-window-edit-menu")

    window(s, frame, "作図(&D)")
    for top, item in DRAWING_ITEMS:
        check(item in shown_items(s, pre, frame, top), f"back in the drawing window {top} lacks "
              f"{item}")
    pre.check_running()


kxaccept.main(scenario)
