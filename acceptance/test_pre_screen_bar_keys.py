#!/usr/bin/python3
# The bars of pre's screens over the step windows (the generation screen, the mesh view of
# 他ｿﾙﾊﾞｰ用に出力 and the confirmation screen) on the excavation's ground: a bar button held down
# shows its prompt in the status bar and the screen's prompt comes back at its release; with the
# focus on the bar button (where the push left it) PageDown scrolls the screen's drawing and Enter
# presses the button (複写: the drawing on the clipboard).
# Evidence: the status bar's prompts, the drawing's pixels, the clipboard, screenshots.
import re
import subprocess

import kxaccept
from kxaccept import check, repeat_until_seen, wait_until

COPY = "複写"
COPY_PROMPT = "アクティブなウィンドウの図をクリップボードに複写します。"
ZOOM_IN = "拡大したい箇所をｸﾘｯｸまたは範囲をﾄﾞﾗｯｸﾞ(右ｸﾘｯｸでﾒﾆｭｰ)"
PAGE_DOWN, RETURN = 0xFF56, 0xFF0D  # key symbols
BUTTONS = ("push button", "toggle button", "check box")


def prompts(s, frame):
    return [l.name for l in s.find_all(frame, "label")]


def key_sym(s, sym):
    s.atspi.Registry.generateKeyboardEvent(sym, None, s.atspi.KEY_SYM)


def clear_clipboard():
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True,
                   timeout=30)


def zoom_in_twice(s, frame, drawing, idle):
    """Zoomed in about the drawing's middle, so that there is room to scroll."""
    s.click(s.find(frame, BUTTONS, re.compile("^拡大")))
    wait_until("拡大 armed", lambda: ZOOM_IN in prompts(s, frame))
    before = s.pixels(s.extents(drawing))[2]
    s.click(drawing)
    wait_until("zoomed in", lambda: s.pixels(s.extents(drawing))[2] != before)
    s.click(drawing)
    s.key("Escape")
    wait_until("the zoom mode ended", lambda: idle in prompts(s, frame))


def walk_the_bar(s, frame, drawing, idle, label):
    zoom_in_twice(s, frame, drawing, idle)
    copy = s.find(frame, "push button", COPY)
    x, y = s.centre(copy)
    gen = s.atspi.Registry.generateMouseEvent
    gen(x, y, "abs")
    gen(x, y, "b1p")
    wait_until(f"{COPY} held: its prompt shown", lambda: COPY_PROMPT in prompts(s, frame))
    s.screenshot(f"{label}-copy-held")
    gen(x, y, "b1r")
    wait_until(f"{COPY} released: the screen's prompt back", lambda: idle in prompts(s, frame))
    check(s.has_state(copy, s.atspi.STATE_FOCUSED), f"the push left no focus on {COPY}")

    before = s.pixels(s.extents(drawing))[2]
    key_sym(s, PAGE_DOWN)
    wait_until("PageDown on the bar: the drawing scrolled",
               lambda: s.pixels(s.extents(drawing))[2] != before)
    check(s.has_state(copy, s.atspi.STATE_FOCUSED), f"PageDown took the focus off {COPY}")
    s.screenshot(f"{label}-page-down")

    clear_clipboard()
    wait_until("the clipboard emptied", lambda: "image/png" not in s.clipboard_targets())
    repeat_until_seen(lambda: key_sym(s, RETURN), f"Enter on {COPY}: the drawing copied",
                      lambda: "image/png" in s.clipboard_targets())


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()

    drawing = s.generation_screen(frame)
    decide = s.find(frame, "push button", "決定")
    walk_the_bar(s, frame, drawing, "決定すると最適化処理に移ります。", "generation")
    s.click(decide)
    wait_until("the mesh decided", lambda: s.find(frame, "push button", "戻る"))
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))

    s.menu(frame, "ファイル(&F)", "他ｿﾙﾊﾞｰ用に出力(&E)...")
    drawing = s.find(frame, name="その他ソルバー", role=kxaccept.DRAWING_ROLES)
    walk_the_bar(s, frame, drawing, "他ｿﾙﾊﾞｰ用にﾒｯｼｭﾃﾞｰﾀﾌｧｲﾙを作成", "mesh-view")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the mesh view gone", lambda: s.find_all(frame, "menu bar"))

    s.menu(frame, "作成(&C)", "確認(&F)")
    drawing = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    walk_the_bar(s, frame, drawing, "作成したﾃﾞｰﾀを確認表示", "confirmation")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation screen gone", lambda: s.find_all(frame, "menu bar"))
    pre.check_running()


kxaccept.main(scenario)
