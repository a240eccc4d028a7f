#!/usr/bin/python3
# The material editor as a user meets it in a new model: opened with no material it says so in a
# box captioned as the editor; its Edit menu's "複写時の書式設定(&B)..." opens the copy format
# dialog, and the format chosen there (commas) is what the next copy puts on the clipboard; the
# copied picture shows the material's display colour (its first brush, solid blue) before its
# name, while the copied text leaves that column out, so that it pastes back. A
# pasted table whose first line is no heading is taken only after a question: No leaves the
# materials as they were, Yes registers the pasted material.
import kxaccept
from kxaccept import check, wait_until


def edit_menu(s, dialog, keys):
    """Opens the editor's Edit menu with a click on its button and chooses an item with the
    keyboard, by its marked letter: the menu's popup is no window of its own in the accessible
    tree, and the keys arrive after the click that opened it."""
    s.click(s.find(dialog, "push button", "編集(&E)"))
    for k in keys:
        if k in s.KEYSYMS:
            s.key(k)
        else:
            s.type_text(k)


def names(s, dialog):
    box = s.find(dialog, "combo box")
    return [s.text_of(i) for i in s.find_all(box, "list item", showing=False)]


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "解析(&A)", "材料値(&M)...")
    box = pre.window(name="材料値の設定", role=("alert", "dialog"))
    wait_until("the box's text", lambda: any("材料がひとつも登録されていません。" in (s.text_of(l) or "")
                                              for l in s.find_all(box, "label")))
    s.screenshot("no-materials-box")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))

    dialog = pre.window(name="材料値の設定", role="dialog")
    s.new_material(pre, dialog, "sand", [("ﾔﾝｸﾞ率", "30000"), ("ﾎﾟｱｿﾝ比", "0.3")])

    edit_menu(s, dialog, ["b"])  # 複写時の書式設定(&B)...
    fmt = pre.window(name="コピーの形式", role="dialog")
    s.screenshot("copy-format-dialog")
    s.click(s.find(fmt, "radio button", "カンマ(&C)"))
    s.click(s.find(fmt, "push button", "OK"))
    wait_until("the copy format dialog to close", lambda: not s.showing(fmt))

    edit_menu(s, dialog, ["c"])  # 複写(&C)
    copied = s.path("copied.txt")

    def copied_text():
        if "UTF8_STRING" not in s.clipboard_targets():
            return None
        with open(s.clipboard("UTF8_STRING", copied), encoding="utf-8") as f:
            text = f.read()
        return text if "sand" in text else None
    text = wait_until("the copied table", copied_text)
    # Comma-separated, each value still padded to its column's width.
    lines = [l.split(",") for l in text.splitlines() if l.strip()]
    check(len(lines[0]) > 2 and lines[0][0].strip() == "材料名",
          f"the heading is not comma-separated: {lines[0]!r}")
    check(lines[1][0].strip() == "sand" and lines[1][1].strip() == "30000",
          f"the row reads {lines[1]!r}")
    check("表示色" not in text, f"the copied text holds the colour column: {lines[0]!r}")
    check("image/png" in s.clipboard_targets(), "the copy offers no picture")
    picture = kxaccept.image_file(s.clipboard("image/png", s.path("copied-table.png")))
    swatch = sum(1 for c in kxaccept.colours_of(picture) if c == bytes((0, 0, 255)))
    check(swatch > 20, f"the copied picture shows no swatch of sand's colour ({swatch} pixels)")

    # A table without its heading line: asked first.
    table = s.path("paste.txt")
    with open(table, "w", encoding="utf-8") as f:
        f.write("clay\t8000\t0.35\n")
    for answer, registered in (("いいえ(N)", False), ("はい(Y)", True)):
        s.set_clipboard("UTF8_STRING", table)
        # 貼り付け(&P): the first of two items marked P, chosen with Return.
        edit_menu(s, dialog, ["p", "Return"])
        question = pre.window(name="材料値の設定", role="alert")
        said = " / ".join(s.text_of(l) or "" for l in s.find_all(question, "label"))
        check("材料値名の指定に何かおかしいところがあります。" in said and "処理を続けますか" in said,
              f"the question says {said!r}")
        if not registered:
            s.screenshot("paste-question")
        s.click(s.find(question, "push button", answer))
        wait_until("the question to close", lambda: not s.showing(question))
        wait_until(f"clay {'in' if registered else 'not in'} the names",
                   lambda: ("clay" in names(s, dialog)) == registered)
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the editor to close", lambda: not s.showing(dialog))
    pre.check_running()


kxaccept.main(scenario)
