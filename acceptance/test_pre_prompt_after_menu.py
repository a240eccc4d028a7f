#!/usr/bin/python3
# pre's prompt pane under a window manager after 作成 → 作図 chosen from the division window
# (調整) and after tiling: the menu's first item lies over the tool bar, so the pointer rests on
# a tool-bar button when the menu has gone; the pane shows the drawing window's prompt (レディ),
# not that button's prompt, and the screenshot shows it drawn.
import kxaccept
from kxaccept import check, wait_until

READY = "レディ"
REGIONS_TIP = "解析域ウィンドウに切り替えます。"


def prompt_pane(s, frame):
    """The prompt pane: the first pane of the status bar that holds the cursor's coordinates."""
    for bar in s.find_all(frame, "status bar"):
        labels = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
        labels = [l for l in labels if l is not None and l.getRoleName() == "label"]
        if len(labels) == 3:
            return labels[0]
    raise kxaccept.Failure("pre shows no prompt pane")


def from_divisions(s, frame):
    s.menu(frame, "作成(&C)", "調整(&C)")


def after_tiling(s, frame):
    s.menu(frame, "作成(&C)", "解析域(&S)")
    s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")


CASES = [("from-divisions", from_divisions), ("after-tiling", after_tiling)]


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    pane = prompt_pane(s, frame)
    for name, before in CASES:
        before(s, frame)
        wait_until(f"{name}: another prompt than the drawing's", lambda: pane.name != READY)
        s.menu(frame, "作成(&C)", "作図(&D)")
        text = kxaccept.wait_settled(f"{name}: the prompt pane at rest", lambda: pane.name)
        check(text == READY, f"{name}: the prompt pane reads {text!r}"
              + (" (the tip of the tool-bar button under the pointer)" if text == REGIONS_TIP
                 else "") + f", not {READY!r}")
        s.screenshot(name)
    pre.check_running()


kxaccept.main(scenario, window_manager="openbox")
