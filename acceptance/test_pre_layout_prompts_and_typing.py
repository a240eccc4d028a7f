#!/usr/bin/python3
# pre's page layout as a new user meets it: each tool says in the status bar what it does while
# the pointer rests on it, and a text box made with the text tool takes the keys at once (no
# double click first); the typed text is on the page on screen and in the printed PDF.
import os
import subprocess

import kxaccept
from kxaccept import check, wait_until

TYPED = "Typed at once"
PROMPTS = {
    "テキスト": "ﾃｷｽﾄﾎﾞｯｸｽを置く位置をｸﾘｯｸまたは範囲をﾄﾞﾗｯｸﾞ",
    "作図": "ｳｨﾝﾄﾞｳの図を置く位置をｸﾘｯｸまたは範囲をﾄﾞﾗｯｸﾞ",
    "トリミング": "図の残す範囲をﾄﾞﾗｯｸﾞで指定します",
}


def labels(s, frame):
    return [l.name for l in s.find_all(frame, "label")]


def dark_pixels(s, box):
    """Pixels darker than the grey of the page's dotted lines: the small text is anti-aliased."""
    _, _, rgb = s.pixels(box)
    return sum(1 for i in range(0, len(rgb), 3) if max(rgb[i:i + 3]) < 160)


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)

    # The pointer resting on each tool: its prompt in the status bar.
    for tool, prompt in PROMPTS.items():
        s.move_to(*s.centre(s.find(frame, "check box", tool)))
        wait_until(f"the prompt of {tool} in the status bar",
                   lambda: prompt in labels(s, frame))
    print(f"tool prompts shown: {s.screenshot('prompt')}")

    # One click with the text tool, then the keys: no double click in between.
    x, y, w, h = s.extents(canvas)
    before = dark_pixels(s, (x + int(w * 0.2), y + int(h * 0.3), int(w * 0.3), int(h * 0.08)))
    s.click(s.find(frame, "check box", "テキスト"))
    s.click_at(*kxaccept.page_point(s, canvas, 0.2, 0.3))
    editor = s.find(frame, "text", "テキスト")
    wait_until("the new text box to take the keys",
               lambda: s.has_state(editor, s.atspi.STATE_FOCUSED))
    s.type_text(TYPED)
    wait_until(f"the box to read {TYPED!r}", lambda: s.text_of(editor) == TYPED)
    s.click_at(*kxaccept.page_point(s, canvas, 0.85, 0.9))
    wait_until("the editor to close", lambda: not s.find_all(frame, "text", "テキスト"))
    # The screenshot must show the typed words in black in the box's place on the white sheet,
    # nothing clipped, no editor left over.
    shot = s.screenshot("typed")
    print(f"the typed text box: {shot}")
    after = dark_pixels(s, (x + int(w * 0.2), y + int(h * 0.3), int(w * 0.3), int(h * 0.08)))
    check(after > before + 20, f"no text drawn in the box ({before} -> {after} dark pixels)")

    pdf = s.path("typed.pdf")
    s.print_layout(pre, frame, pdf)
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    check(TYPED in " ".join(text.split()), f"the printed page reads {text!r}")
    pre.check_running()


kxaccept.main(scenario)
