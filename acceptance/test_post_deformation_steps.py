#!/usr/bin/python3
# Post on the analysed two-step excavation example, its deformation window switched to the
# multiplier (図 → 変形表示の設定, "モデルに対して相対的な変形") and taken from step to step as a
# user does: the multiplier x 10 stays at step 2 (the bar reads "x 10.000000" in the window's
# copy and on the screen); back in relative mode the bar shows step 2's largest displacement
# (postdump's), and going back to step 1 in relative mode step 1's.
import re

import kxaccept
from kxaccept import check, wait_until

MULTIPLIER = "モデルに対して相対的な変形"
RELATIVE = "画面上の1cmに対する変形"
NUMBER = r"-?\d+\.\d{6}"


def largest_displacement(model, step):
    out = kxaccept.run_tool("postdump", model, step)
    m = re.search(r"largest displacement ([-+.\deE]+)", out)
    check(m, f"postdump gives no largest displacement for step {step}")
    return float(m.group(1))


def same(text, value):
    """The bar's "%f" text (six decimals) shows `value`."""
    return abs(float(text) - value) <= 6e-7 + 1e-5 * value


def bar_text(s, frame, label, before=None):
    """The scale bar's text in the SVG copy of the deformation window (another copy than
    `before`): (the whole SVG, the text)."""
    s.menu(frame, "編集(&E)", "図のコピー(&C)")

    def read():
        if "image/svg+xml" not in s.clipboard_targets():
            return None
        svg = open(s.clipboard("image/svg+xml", s.path(f"{label}.svg")), encoding="utf-8").read()
        return svg if svg != before else None
    svg = wait_until(f"the copy of {label} on the clipboard", read)
    texts = re.findall(rf">\s*(x {NUMBER}|{NUMBER})\s*<", svg)
    check(len(texts) == 1, f"{label}: the copy shows the bar texts {texts}")
    return svg, texts[0]


def choose_mode(s, post, frame, button):
    s.menu(frame, "図(&G)", "変形表示の設定(&D)")
    dialog = post.window(name="変形表示の設定", role="dialog")
    s.click(s.find(dialog, "radio button", button))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the mode dialog closed", lambda: not s.showing(dialog))


def shot_of_bar(s, window, label):
    """A screenshot, and the bar's corner of the window (its lower right) with drawn text."""
    s.screenshot(label)
    x, y, w, h = s.extents(window)
    corner = s.pixels((x + w - 220, y + h - 90, 200, 80))
    check(kxaccept.count_unlike(corner, kxaccept.commonest_colour(corner)) > 20,
          f"{label}: nothing drawn where the bar stands")


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    first, second = largest_displacement(model, 1), largest_displacement(model, 2)
    print(f"largest displacements: step 1 {first}, step 2 {second}")
    check(abs(first - second) > 1e-6 * max(first, second), "the two steps displace alike")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    window = s.find(frame, name="変形図", role=kxaccept.DRAWING_ROLES)
    wait_until("the deformation window at a usable size", lambda: s.extents(window)[3] >= 150)

    svg, text = bar_text(s, frame, "step1-relative")
    check(same(text, first),
          f"step 1 in relative mode: the bar reads {text}, postdump {first}")

    choose_mode(s, post, frame, MULTIPLIER)
    svg, text = bar_text(s, frame, "step1-multiplier", svg)
    check(text == "x 10.000000", f"multiplier mode: the bar reads {text!r}")

    # Step 2: the multiplier stays.
    s.menu(frame, "表示(&V)", "次のステップ(&N)")
    svg, text = bar_text(s, frame, "step2-multiplier", svg)
    check(text == "x 10.000000", f"step 2 in multiplier mode: the bar reads {text!r}")
    shot_of_bar(s, window, "step2-multiplier")

    # Relative again: step 2's largest displacement.
    choose_mode(s, post, frame, RELATIVE)
    svg, text = bar_text(s, frame, "step2-relative", svg)
    check(same(text, second),
          f"step 2 back in relative mode: the bar reads {text}, postdump {second}")
    shot_of_bar(s, window, "step2-relative")

    # Step 1 in relative mode: step 1's.
    s.menu(frame, "表示(&V)", "前のステップ(&B)")
    svg, text = bar_text(s, frame, "step1-again", svg)
    check(same(text, first),
          f"step 1 again in relative mode: the bar reads {text}, postdump {first}")
    post.check_running()


kxaccept.main(scenario)
