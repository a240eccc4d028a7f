#!/usr/bin/python3
# Post's numeric list on the print page: nodes picked in the values window, the list tool drawn
# on the page fills its box with the values window's list, which is printed; after the print work
# is saved and the model opened again the list is still on the page.
import subprocess

import kxaccept
from kxaccept import check, wait_until


def at(s, canvas, fx, fy):
    x, y, w, h = s.extents(canvas)
    return x + int(w * fx), y + int(h * fy)


def table_rows(table):
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name.strip() for c in range(t.nColumns)]
            for r in range(t.nRows)]


def enter_page(s, frame):
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    return s.find(frame, name="用紙")


def printed_text(s, post, frame, name):
    pdf = s.path(name)
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = post.window(name="印刷", role="dialog")
    s.replace_text(s.find(dlg, "text", "出力ファイル名(F):"), pdf)
    s.click(s.find(dlg, "push button", "印刷(P)"))
    s.wait_for_file(pdf)
    return " ".join(subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())


def check_listed(text, rows, what):
    for row in rows:
        for cell in row:
            check(cell in text, f"{what}: {cell!r} of the row {row} is missing from {text!r}")


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    values = kxaccept.open_values_window(s, frame)
    x, y, w, h = s.extents(values)
    # A rectangle over the whole window: every node.
    s.drag((x + 4, y + 4), (x + w - 4, y + h - 4))
    table = s.find(post.window(name="値出力", role=("dialog", "frame", "window")), "table")
    rows = wait_until("picked nodes in the table",
                      lambda: (lambda r: r if len(r) > 1 else None)(table_rows(table)))

    canvas = enter_page(s, frame)
    tool = s.find(frame, "check box", "数値出力")
    s.click(tool)
    wait_until("the list tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    kxaccept.held_drag(s, at(s, canvas, 0.1, 0.1), at(s, canvas, 0.9, 0.6))
    wait_until("the list placed", lambda: not s.has_state(tool, s.atspi.STATE_CHECKED))
    print(f"the numeric list on the page: {s.screenshot('numeric-list')}")
    check_listed(printed_text(s, post, frame, "list.pdf"), rows, "the printed list")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    s.save_post_work(post, frame, model)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    enter_page(s, frame)
    check_listed(printed_text(s, post, frame, "again.pdf"), rows, "the list after reopening")
    s.click(s.find(frame, "push button", "戻る(B)"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")


kxaccept.main(scenario)
