#!/usr/bin/python3
# Post on the analysed excavation example with 倍率をそろえる on: a scale of 60 set in the
# deformation window (ズーム → 倍率の設定, larger than its fit) is the scale of the colour map and
# the values window opened afterwards from the 表示 menu, read from their own scale dialogs; and
# each takes the deformation window's origin as it is: its drawing starts as far below its top
# (where the model runs off it) and ends as far above its bottom as the deformation window's
# does (their pictures differ only by the symbols drawn around the model).
import re

import kxaccept
from kxaccept import check, wait_until

COMMON = 60.0
NUMBER = re.compile(r"^\s*-?\d+(\.\d+)?\s*$")


def scale_dialog(s, post, frame):
    """The active window's scale dialog (ズーム → 倍率の設定) and the scale it shows."""
    s.menu(frame, "ズーム(&Z)", "倍率の設定(&M)...")
    dialog = post.window(name="スケールの変更", role="dialog")
    value = s.find(dialog, "label", NUMBER)
    return dialog, float(value.name)


def close_scale_dialog(s, post, dialog):
    s.click(s.find(dialog, "push button", re.compile("^キャンセル")))
    wait_until("the scale dialog closed",
               lambda: not any(s.showing(d) for d in post.windows() if d.name == "スケールの変更"))


def set_scale(s, post, frame, value):
    dialog, shown = scale_dialog(s, post, frame)
    s.click(s.find(dialog, "push button", "変更(M)"))
    pad = wait_until("the keypad's field", lambda: next(
        (t for d in post.windows() if s.showing(d) for t in s.find_all(d, "text")
         if t.getState().contains(s.atspi.STATE_EDITABLE) and s.extents(t)[2] > 0), None))
    s.replace_text(pad, f"{value:g}")
    keypad = next(d for d in post.windows() if s.showing(d) and pad in s.find_all(d, "text"))
    s.click(s.find(keypad, "push button", "OK"))
    wait_until("the scale dialogs closed",
               lambda: not any(s.showing(d) for d in post.windows() if d.name == "スケールの変更"))
    return shown


def drawn_rows(s, area):
    """The first and the last row of the window's drawing with anything drawn on them, the
    floating legend and the scale bar (the right fifth) left out, the last counted from the
    window's bottom; None when nothing is drawn."""
    x, y, w, h = s.extents(area)
    image = s.pixels((x, y, w, h))
    background = kxaccept.commonest_colour(image)
    legends = [s.extents(l) for l in s.find_all(area, name="凡例", role=kxaccept.DRAWING_ROLES)]
    legends = [(lx - x, ly - y, lw, lh) for lx, ly, lw, lh in legends if lw > 0]
    colours = kxaccept.colours_of(image)
    rows = [row for row in range(h) if any(
        colours[row * w + col] != background and not any(
            lx <= col < lx + lw and ly <= row < ly + lh for lx, ly, lw, lh in legends)
        for col in range(w * 4 // 5))]
    return (rows[0], h - 1 - rows[-1]) if rows else None


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    deformation = s.find(frame, name="変形図", role=kxaccept.DRAWING_ROLES)
    wait_until("the deformation window at a usable size", lambda: s.extents(deformation)[3] >= 150)
    kxaccept.wait_settled("the deformation window painted",
                          lambda: s.pixels(s.extents(deformation)))
    linked = s.menu_item(frame, "ズーム(&Z)", "倍率をそろえる(&T)")
    check(s.has_state(linked, s.atspi.STATE_CHECKED), "倍率をそろえる is not on")

    fitted = set_scale(s, post, frame, COMMON)
    print(f"deformation window: fitted at {fitted}, set to {COMMON}")
    check(fitted < COMMON, f"the fit {fitted} is not below {COMMON}: the case shows nothing")
    dialog, shown = scale_dialog(s, post, frame)
    close_scale_dialog(s, post, dialog)
    check(abs(shown - COMMON) < 1e-3, f"the deformation window's scale is {shown}")
    s.screenshot("common-scale-deformation")
    reference = kxaccept.wait_settled("the deformation window's drawing",
                                      lambda: drawn_rows(s, deformation))
    print(f"deformation window: the drawing from row {reference[0]} to {reference[1]} above "
          "the bottom")

    for title, item in (("色分け", "色分け(&M)"), ("値出力", "各種成分の値出力(&V)")):
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size", lambda: s.extents(area)[3] >= 150)
        kxaccept.wait_settled(f"the {title} window painted", lambda: s.pixels(s.extents(area)))
        dialog, shown = scale_dialog(s, post, frame)
        close_scale_dialog(s, post, dialog)
        print(f"{title}: scale {shown}")
        check(abs(shown - COMMON) < 1e-3, f"the {title} window's scale is {shown}, not {COMMON}")
        rows = kxaccept.wait_settled(f"the {title} window's drawing",
                                     lambda: drawn_rows(s, area))
        print(f"{title}: the drawing from row {rows[0]} to {rows[1]} above the bottom")
        # The restraint marks around the deformation window's model reach 6 pixels.
        check(all(abs(a - b) <= 8 for a, b in zip(rows, reference)),
              f"the {title} window's drawing runs from row {rows[0]} to {rows[1]} above its "
              f"bottom, the deformation window's from {reference[0]} to {reference[1]}")
        s.screenshot(f"common-scale-{title}")
    post.check_running()


kxaccept.main(scenario)
