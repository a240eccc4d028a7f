#!/usr/bin/python3
# A text file and an empty file named .pmxl chosen as a model: pre and Post say in an OK box that
# the file chosen is no model file, naming it (never a mesh file beside it that nobody chose, and
# with no retry); pre keeps the model it had open. Runvik says the same without a progress window
# under its box.
import os
import re

import kxaccept
from kxaccept import check, wait_until

REFUSAL = "モデルファイルではありません: "


def refusal_box(s, program, path, shot):
    """The program's box saying the file chosen is no model: its text, after a screenshot; closed."""
    box = program.window(role=("alert", "dialog"))
    label = s.find(box, "label", re.compile(re.escape(REFUSAL)))
    kxaccept.check_text_drawn(s, label, shot)
    buttons = [s.text_of(b) or b.name for b in s.find_all(box, "push button")]
    check(buttons == ["OK"], f"the box offers {buttons}, not OK alone")
    said = s.answer_box(program, "OK")
    check(REFUSAL + path in said, f"the box does not name {path}: {said!r}")
    check(".MSH" not in said, f"the box names a mesh file: {said!r}")
    return said


def scenario(s):
    text = s.path("text.pmxl")
    with open(text, "w") as f:
        f.write("打ち合わせのメモ\nモデルではありません\n")
    empty = s.path("empty.pmxl")
    open(empty, "w").close()
    square = os.path.join(s.examples(), "square.pmxl")

    # pre with a model open: both files through the File menu's Open dialog.
    pre = s.start("pre", square)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "square -" in frame.name)
    for path, shot in ((text, "pre-text"), (empty, "pre-empty")):
        s.menu(frame, "ファイル(&F)", "開く(&O)...")
        s.file_dialog(pre, path)
        refusal_box(s, pre, path, shot)
        check("square -" in frame.name, f"pre let its model go: its title is {frame.name!r}")
        check(not os.path.exists(path.replace(".pmxl", ".MSH")), "a mesh file appeared")
    pre.check_running("after the refusals")

    # Post: the text file on its command line, the empty one through its Open dialog.
    post = s.start("Post", text)
    refusal_box(s, post, text, "post-text")
    post_frame = post.window(role="frame")
    s.menu(post_frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(post, empty)
    refusal_box(s, post, empty, "post-empty")
    post.check_running("after the refusals")

    # Runvik: its refusal alone, no progress window whose gauge would say something ran.
    runvik = s.start("Runvik", text)
    box = runvik.window(role="alert")
    s.find(box, "label", re.compile(re.escape(REFUSAL)))
    others = [w.name for w in runvik.windows() if w.getRoleName() != "alert"]
    s.screenshot("runvik-text")
    check(others == [], f"Runvik shows {others} beside its refusal")
    said = s.answer_box(runvik, "OK", role="alert")
    check(REFUSAL + text in said, f"Runvik's box does not name {text}: {said!r}")
    status = runvik.wait_exit()
    check(status == 1, f"Runvik ended with {status}, not 1")


kxaccept.main(scenario)
