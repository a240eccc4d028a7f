#!/usr/bin/python3
# The material editor's value fields each keep their own number format: one decimal chosen for
# Young's modulus through the field's context menu shows there at the next opening of the editor,
# while every other value field keeps the three decimals of the default format.
import re

import kxaccept
from kxaccept import check, wait_until

EDITOR = "材料値の設定"
YOUNG = "ﾔﾝｸﾞ率"
DECIMALS = re.compile(r"^-?\d+\.(\d*)$")


def open_editor(s, pre, frame):
    s.menu(frame, "解析(&A)", "材料値(&M)...")
    return pre.window(name=EDITOR, role="dialog")


def value_fields(s, dialog):
    """The shown value fields (the name box's text field left out), by name, with their text."""
    name_field = s.name_field(dialog)
    fields = [f for f in s.find_all(dialog, "text") if f != name_field]
    return {f.name: s.text_of(f) for f in fields}


def decimals(text):
    m = DECIMALS.match((text or "").strip())
    return len(m.group(1)) if m else None


def scenario(s):
    pre = s.start("pre", s.examples() + "/excavation.pmxl")
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)

    dialog = open_editor(s, pre, frame)
    before = value_fields(s, dialog)
    check(len(before) >= 3 and all(decimals(t) == 3 for t in before.values()),
          f"the fields at first read {before}, not three decimals each")
    young = s.find(dialog, "text", YOUNG)
    s.click(young, button=3)
    s.type_text("f")  # 数値の書式(&F)...
    fmt = pre.window(name="数値の書式", role="dialog")
    s.replace_text(s.find(fmt, "text", re.compile(r"^小数部の桁数")), "1")
    s.screenshot("young-format")
    s.click(s.find(fmt, "push button", "OK"))
    wait_until("the format dialog to close", lambda: not s.showing(fmt))
    wait_until("Young's modulus with one decimal",
               lambda: decimals(s.text_of(s.find(dialog, "text", YOUNG))) == 1)
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the editor to close", lambda: not s.showing(dialog))

    dialog = open_editor(s, pre, frame)
    after = wait_until("the fields shown again", lambda: value_fields(s, dialog) or None)
    s.screenshot("reopened-editor")
    check(decimals(after.get(YOUNG)) == 1,
          f"Young's modulus reads {after.get(YOUNG)!r} after reopening, not one decimal")
    others = {k: v for k, v in after.items() if k != YOUNG}
    check(set(after) == set(before), f"other fields shown: {sorted(after)} / {sorted(before)}")
    check(all(decimals(t) == 3 for t in others.values()),
          f"the other fields took the format: {others}")
    print(f"{len(after)} fields: {after}")
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the editor to close", lambda: not s.showing(dialog))
    pre.check_running()


kxaccept.main(scenario)
