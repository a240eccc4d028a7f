#!/usr/bin/python3
# The keys of pre's generation screen (作成 → 生成 on the excavation's ground) act on it without a
# menu bar: Ctrl+C and Ctrl+Insert put its drawing on the clipboard, F9 shows and hides the
# overview, Ctrl+P lays out the pages over it (戻る comes back to it), Ctrl+S saves and leaves the
# screen showing its mesh with 決定 enabled; ｷｬﾝｾﾙ then marks the model changed and 上書き保存
# writes no elements; Esc ends the screen.
# Evidence: the clipboard, the overview and layout windows, the title, the saved file's dump,
# screenshots.
import os
import subprocess

import kxaccept
from kxaccept import check, repeat_until_seen, wait_until

# Keycodes of the X server's keyboard.
CTRL, C, S, P, INSERT, F9 = 37, 54, 39, 33, 118, 75
MARK = "(更新)"
OVERVIEW = "全体図(Pre)"


def press(s, *codes):
    """The last key pressed while the ones before it are held."""
    reg = s.atspi.Registry
    *held, key = codes
    for k in held:
        reg.generateKeyboardEvent(k, None, s.atspi.KEY_PRESS)
    reg.generateKeyboardEvent(key, None, s.atspi.KEY_PRESSRELEASE)
    for k in reversed(held):
        reg.generateKeyboardEvent(k, None, s.atspi.KEY_RELEASE)


def overview_shown(s, pre):
    return any(w.name == OVERVIEW and s.showing(w) for w in pre.windows())


def clear_clipboard():
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True,
                   timeout=30)


def scenario(s):
    pre, frame, model = s.pre_on_geometry()
    drawing = s.generation_screen(frame)
    decide = s.find(frame, "push button", "決定")
    s.screenshot("generated")

    for name, keys in (("Ctrl+C", (CTRL, C)), ("Ctrl+Insert", (CTRL, INSERT))):
        clear_clipboard()
        wait_until("the clipboard emptied", lambda: "image/png" not in s.clipboard_targets())
        repeat_until_seen(lambda: press(s, *keys), f"{name}: the drawing on the clipboard",
                          lambda: "image/png" in s.clipboard_targets())
        picture = s.path(f"copied-{name}.png")
        s.clipboard("image/png", picture)
        w, h, _ = kxaccept.image_file(picture)
        _, _, dw, dh = s.extents(drawing)
        check((w, h) == (dw, dh), f"{name} copied a {w}x{h} picture of the {dw}x{dh} drawing")

    shown = overview_shown(s, pre)
    press(s, F9)
    wait_until("F9: the overview shown or hidden", lambda: overview_shown(s, pre) != shown)
    s.screenshot("overview")
    press(s, F9)
    wait_until("F9 again: the overview as before", lambda: overview_shown(s, pre) == shown)

    press(s, CTRL, P)
    s.find(frame, name="用紙")
    s.screenshot("layout")
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the generation screen back", lambda: s.showing(decide))
    check(not s.find_all(frame, "menu bar"), "the menu bar shows over the generation screen")

    s.click(drawing)
    before = kxaccept.image_file(s.screenshot("before-save"))
    written = os.stat(model).st_mtime_ns
    repeat_until_seen(lambda: press(s, CTRL, S), "Ctrl+S: the model written",
                      lambda: os.stat(model).st_mtime_ns != written)
    wait_until("the save ended", lambda: MARK not in frame.name)
    check(s.showing(decide) and s.has_state(decide, s.atspi.STATE_ENABLED),
          "the generation screen ended or 決定 was disabled by the save")
    after = kxaccept.image_file(s.screenshot("after-save"))
    x, y, w, h = s.extents(drawing)
    changed = kxaccept.count_changed(kxaccept.crop_box(before, (x, y, w, h)),
                                     kxaccept.crop_box(after, (x, y, w, h)))
    check(changed == 0, f"the save changed {changed} pixels of the shown mesh")

    s.click(s.find(frame, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))
    kxaccept.wait_elements(s, frame, 0)
    wait_until("the title marked changed", lambda: MARK in frame.name)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    wait_until("the title no longer marked", lambda: MARK not in frame.name)
    dump = kxaccept.run_tool("pmxldump", model)
    check(kxaccept.elements_in(dump) == 0, "the saved model holds the mesh given up")
    s.screenshot("cancelled-and-saved")

    s.menu(frame, "作成(&C)", "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated again", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.escape_from_generation(frame)
    pre.check_running()


kxaccept.main(scenario)
