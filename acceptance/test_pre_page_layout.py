#!/usr/bin/python3
# pre's print command: a layout of three pages made with the mouse (a picture of the model, a
# typed text box, a pasted Japanese text box), pages 1-2 printed to PDF through the print dialog,
# the layout left and the model saved; pre started again on the saved file prints the same
# layout whole.
import os
import subprocess

import kxaccept
from kxaccept import check, wait_until

JAPANESE = "地盤の断面図"


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(next(l.split()[1] for l in out.splitlines() if l.startswith("Pages:")))


def pdf_text(path):
    """The text of each page, its lines joined by single spaces (a box wraps its text)."""
    out = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True,
                         check=True).stdout
    return [" ".join(page.split()) for page in out.split("\f")]


def next_page(s, pre, frame):
    spin = s.find(frame, "spin button", "ページ")
    x, y, w, h = s.extents(spin)
    before = s.text_of(spin)
    s.click_at(x + w - 5, y + h // 4)  # the up arrow
    s.answer_box(pre, "はい(Y)", text="ページを追加しますか？")
    wait_until("the next page shown", lambda: s.text_of(spin) != before)


def print_dialog(s, pre, frame, path, pages=None):
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = pre.window(name="印刷", role="dialog")
    if pages:
        s.click(s.find(dlg, "push button", "オプション(O) >>"))
        s.click(s.find(dlg, "radio button", "先頭のページ"))
        first, last = s.find_all(dlg, "spin button", "印刷範囲")[:2]
        s.replace_text(first, str(pages[0]))
        s.replace_text(last, str(pages[1]))
    name = s.find(dlg, "text", "出力ファイル名(F):")
    s.replace_text(name, path)
    s.click(s.find(dlg, "push button", "印刷(P)"))
    s.wait_for_file(path)


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)

    # Page 1: a picture of the drawing window and a typed text box.
    s.click(s.find(frame, "check box", "作図"))
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, 0.2, 0.12),
                       kxaccept.page_point(s, canvas, 0.75, 0.45))
    kxaccept.add_page_text(s, frame, canvas, (0.2, 0.55), "Layout page one")
    shot = s.screenshot("page-one")
    print(f"page 1 with a model picture and a text box: {shot}")

    # Page 2: a text box from the clipboard's Japanese text; page 3: a typed one.
    next_page(s, pre, frame)
    subprocess.run(["xclip", "-selection", "clipboard"], input=JAPANESE.encode(), check=True,
                   timeout=30)
    s.click(s.find(frame, "check box", "貼り付け"))
    s.click_at(*kxaccept.page_point(s, canvas, 0.2, 0.2))
    next_page(s, pre, frame)
    kxaccept.add_page_text(s, frame, canvas, (0.2, 0.3), "Layout page three")

    # Pages 1-2 through the print dialog.
    first_pdf = s.path("pages-1-2.pdf")
    print_dialog(s, pre, frame, first_pdf, pages=(1, 2))
    check(pdf_pages(first_pdf) == 2, f"{first_pdf} has {pdf_pages(first_pdf)} pages, not 2")
    pages = pdf_text(first_pdf)
    check("Layout page one" in pages[0], f"page 1 reads {pages[0]!r}")
    check(JAPANESE in pages[1], f"page 2 reads {pages[1]!r}")
    check("three" not in "".join(pages), "page 3 was printed")

    # Back to the model windows, saved, closed.
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    saved_at = os.path.getmtime(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=saved_at)
    streams = kxaccept.dump_streams(kxaccept.run_tool("pmxldump", model))
    check("PrintDoc.PRE" in streams, f"no page layout in the saved file: {sorted(streams)}")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # The saved layout, printed whole from a new start.
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the saved model in pre's title", lambda: "square -" in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    s.find(frame, name="用紙")
    s.screenshot("reopened")
    all_pdf = s.path("all.pdf")
    print_dialog(s, pre, frame, all_pdf)
    check(pdf_pages(all_pdf) == 3, f"{all_pdf} has {pdf_pages(all_pdf)} pages, not 3")
    text = " ".join(pdf_text(all_pdf))
    for wanted in ("Layout page one", JAPANESE, "Layout page three"):
        check(wanted in text, f"the reopened layout lost {wanted!r}: {text!r}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")


kxaccept.main(scenario)
