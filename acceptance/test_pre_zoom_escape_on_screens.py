#!/usr/bin/python3
# Esc in a zoom mode armed from the bar of pre's generation screen (作成 → 生成 on the
# excavation's ground) and of the confirmation screen (作成 → 確認): for 拡大 and for 縮小 the mode
# ends and the prompt shown before it comes back; the screen stays, and a click on its drawing
# afterwards does not zoom. Esc again leaves the generation screen (its ｷｬﾝｾﾙ).
# Evidence: the status bar's prompt, the drawing's pixels before and after the click, the menu
# bar coming back, screenshots.
import re

import kxaccept
from kxaccept import check, wait_until

ZOOMS = {"拡大": "拡大したい箇所をｸﾘｯｸまたは範囲をﾄﾞﾗｯｸﾞ(右ｸﾘｯｸでﾒﾆｭｰ)",
         "縮小": "縮小したい箇所をｸﾘｯｸ(右ｸﾘｯｸでﾒﾆｭｰ)"}
BUTTONS = ("push button", "toggle button", "check box")


def prompts(s, frame):
    return [l.name for l in s.find_all(frame, "label")]


def drawing_pixels(s, drawing):
    return s.pixels(s.extents(drawing))[2]


def escape_each_zoom(s, frame, drawing, idle, label):
    """Arms each zoom from the bar and ends it by Esc: the idle prompt back, the screen kept, and
    a click on the drawing that zooms nothing."""
    for zoom, armed in ZOOMS.items():
        button = s.find(frame, BUTTONS, re.compile(f"^{zoom}"))
        s.click(button)
        wait_until(f"{zoom} armed: its prompt shown", lambda: armed in prompts(s, frame))
        s.screenshot(f"{label}-{zoom}-armed")
        s.key("Escape")
        wait_until(f"Esc: the prompt before {zoom} back", lambda: idle in prompts(s, frame))
        check(armed not in prompts(s, frame), f"{zoom}'s prompt stays after Esc")
        check(s.showing(drawing), f"Esc in {zoom} left the screen")
        s.screenshot(f"{label}-{zoom}-escaped")
        # A click on the drawing; arming the mode again shows it has been handled, and the
        # drawing is as it was: the click did not zoom.
        before = drawing_pixels(s, drawing)
        s.click(drawing)
        s.click(button)
        wait_until(f"{zoom} armed again", lambda: armed in prompts(s, frame))
        after = drawing_pixels(s, drawing)
        changed = sum(1 for a, b in zip(before, after) if a != b)
        check(changed == 0, f"the click after Esc in {zoom} changed {changed} bytes of the drawing")
        s.key("Escape")
        wait_until(f"{zoom} ended again", lambda: idle in prompts(s, frame))


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()

    drawing = s.generation_screen(frame)
    escape_each_zoom(s, frame, drawing, "決定すると最適化処理に移ります。", "generation")
    s.key("Escape")
    wait_until("Esc without a zoom mode: the generation screen gone",
               lambda: s.find_all(frame, "menu bar"))
    s.screenshot("generation-left")

    s.menu(frame, "作成(&C)", "確認(&F)")
    drawing = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    s.click(drawing)
    escape_each_zoom(s, frame, drawing, "作成したﾃﾞｰﾀを確認表示", "confirmation")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation screen gone", lambda: s.find_all(frame, "menu bar"))
    pre.check_running()


kxaccept.main(scenario)
