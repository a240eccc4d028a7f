#!/usr/bin/python3
# The number format of the contour level dialog's range: "%4.6f" at first; the dialog's format
# button opens the number-format dialog, whose exponent form with 3 decimals shows the range at
# once, is kept in Post's settings and shows again in the dialog after Post is started again.
import os
import re

import kxaccept
from kxaccept import check, wait_until

LEVELS_ITEM = "表示成分等の設定(&L)..."
LEVELS = "表示成分等の設定"
FORMAT = "数値の書式"
EXPONENT = re.compile(r"^-?\d\.\d{3}e[+-]\d\d$")


def open_levels(s, post, frame):
    s.menu(frame, "図(&G)", LEVELS_ITEM)
    dialog = post.window(name=LEVELS, role="dialog")
    fields = [s.find(dialog, "text", re.compile(r"^最小値")),
              s.find(dialog, "text", re.compile(r"^最大値"))]
    return dialog, fields


def settings_holding(root, text):
    """The settings files under `root` that hold `text`."""
    out = []
    for folder, _, names in os.walk(root):
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                if text.encode() in f.read():
                    out.append(path)
    return out


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post, frame, _ = kxaccept.post_contours(s, model)
    dialog, fields = open_levels(s, post, frame)
    first = [s.text_of(f) for f in fields]
    check(all(re.match(r"^-?\d+\.\d{6,}$", t) for t in first),
          f"the range at first reads {first}, not in \"%4.6f\"")

    # The format button: the number-format dialog, exponent form with 3 decimals in 12 places.
    s.click(s.find(dialog, "push button", "書式(F)..."))
    fmt = post.window(name=FORMAT, role="dialog")
    s.replace_text(s.find(fmt, "text", re.compile(r"^全体の桁数")), "12")
    s.replace_text(s.find(fmt, "text", re.compile(r"^小数部の桁数")), "3")
    s.click(s.find(fmt, "page tab", "表記"))
    s.click(s.find(fmt, "radio button", "指数 (1.23456e+02)"))
    s.screenshot("format-dialog")
    s.click(s.find(fmt, "push button", "OK"))
    wait_until("the format dialog to close", lambda: not s.showing(fmt))
    shown = wait_until("the range in the exponent form", lambda: (
        lambda t: t if all(EXPONENT.match(x) for x in t) else None)(
        [s.text_of(f) for f in fields]))
    s.screenshot("range-in-exponent-form")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the level dialog to close", lambda: not s.showing(dialog))

    kept = settings_holding(os.environ["XDG_CONFIG_HOME"], "%12.3e")
    check(kept, "the format is in none of Post's settings files")

    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, "Post did not end")

    # Started again: the dialog shows the range in the kept format.
    post, frame, _ = kxaccept.post_contours(s, model)
    dialog, fields = open_levels(s, post, frame)
    again = [s.text_of(f) for f in fields]
    check(again == shown, f"after the restart the range reads {again}, not {shown}")
    s.screenshot("after-restart")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the level dialog to close", lambda: not s.showing(dialog))
    print(f"range {first} -> {shown}, kept in {kept}, again {again}")
    post.check_running()


kxaccept.main(scenario)
