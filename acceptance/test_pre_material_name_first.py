#!/usr/bin/python3
# In a model without materials the material editor takes no value before a name: a click into
# Young's modulus shows the box "材料名が入力されていません。" and gives the name box the focus. The name typed and registered, the values typed after it are
# the new material's: the saved model holds them.
# Evidence: the boxes' texts, the name box's focus, the saved file's dump, screenshots.
import re

import kxaccept
from kxaccept import check, wait_until

EDITOR = "材料値の設定"
MISSING = "材料名が入力されていません。"


def box_saying(s, pre, text):
    """The shown box one of whose labels holds `text` (its caption is the editor's own)."""
    def find():
        for w in pre.windows():
            if w.getRoleName() in ("alert", "dialog") and s.showing(w) and any(
                    text in (s.text_of(l) or "") for l in s.find_all(w, "label")):
                return w
        return None
    return wait_until(f"a box saying {text}", find)


def refused(s, pre, dialog, target, shot):
    s.click(target)
    box = box_saying(s, pre, MISSING)
    check(box.name == EDITOR, f"the box is captioned {box.name!r}")
    s.screenshot(shot)
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    name = s.name_field(dialog)
    wait_until("the name box to have the focus",
               lambda: s.has_state(name, s.atspi.STATE_FOCUSED))


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "解析(&A)", "材料値(&M)...")
    box = box_saying(s, pre, "材料がひとつも登録されていません。")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    dialog = pre.window(name=EDITOR, role="dialog")

    refused(s, pre, dialog, s.find(dialog, "text", "ﾔﾝｸﾞ率"), "young-before-a-name")

    s.new_material(pre, dialog, "sand", [("ﾔﾝｸﾞ率", "30000"), ("ﾎﾟｱｿﾝ比", "0.25")])
    s.screenshot("values-after-the-name")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the editor to close", lambda: not s.showing(dialog))

    # Something to save: one segment drawn.
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", (-2.0, -2.0, 12.0, 12.0))
    s.choose_tool(frame, "線分")
    s.click_at(*view.at(0, 0))
    s.click_at(*view.at(10, 0))
    s.key("Escape")
    saved = s.path("sand.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    check('name "sand"' in dump, "the material sand is not in the saved file")
    values = re.search(r"material 1\b[^\n]*", dump)
    print(values.group(0) if values else dump[:2000])
    check(values and "30000" in values.group(0) and "0.25" in values.group(0),
          f"the saved values of sand: {values.group(0) if values else None!r}")
    pre.check_running()


kxaccept.main(scenario)
