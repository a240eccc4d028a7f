#!/usr/bin/python3
# Printing a page to PDF with what the print dialog offers, in Post and in pre, for a user whose
# home folder has no Documents folder: the dialog offers the model's own folder and its base
# name ("excavation.pdf" beside "excavation.pmxl"), printing there works at once, the job (the
# PDF's title) is the model file's name, and every word of the page lies on the paper
# (pdftotext -bbox).
import os
import re
import shutil
import subprocess

import kxaccept
from kxaccept import check, wait_until


def print_with_defaults(s, program, frame, expected_pdf):
    """The print dialog accepted as it comes; returns the file name it offered."""
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = program.window(name="印刷", role="dialog")
    offered = s.text_of(s.find(dlg, "text", "出力ファイル名(F):"))
    print(f"the print dialog offers {offered!r}")
    check(offered == expected_pdf, f"the print dialog offers {offered!r}, not {expected_pdf!r}")
    s.click(s.find(dlg, "push button", "印刷(P)"))
    s.wait_for_file(expected_pdf)
    wait_until("the print dialog closed", lambda: not s.showing(dlg))
    return offered


def check_pdf(pdf, job, words):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    title = re.search(r"^Title:\s*(.*)$", info, re.M)
    check(title and title.group(1).strip() == job, f"the PDF's title is not {job!r}:\n{info}")
    size = re.search(r"^Page size:\s*([\d.]+) x ([\d.]+) pts", info, re.M)
    check(size, f"no page size:\n{info}")
    width, height = float(size.group(1)), float(size.group(2))
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    found = re.findall(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" '
                       r'yMax="([-\d.]+)">([^<]*)</word>', bbox)
    check(found, f"no words in {pdf}")
    for x0, y0, x1, y1, word in found:
        x0, y0, x1, y1 = map(float, (x0, y0, x1, y1))
        check(0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height,
              f"{word!r} at ({x0}, {y0})-({x1}, {y1}) lies off the {width} x {height} page")
    text = " ".join(w[4] for w in found)
    for w in words:
        check(w in text, f"{w!r} is not on the printed page: {text!r}")
    print(f"{pdf}: title {job!r}, {len(found)} words on the {width} x {height} page")


def print_page(s, name, model, picture, text):
    """The program started on the model, a page of a picture of one window (its tool's name)
    and a text box printed with the print dialog's defaults, the PDF checked; the program."""
    program = s.start(name, model)
    frame = program.window(role="frame")
    base = os.path.splitext(os.path.basename(model))[0]
    wait_until(f"the model in {name}'s title", lambda: base in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    canvas = s.find(frame, name="用紙")
    s.click(s.find(frame, "check box", picture))
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, 0.25, 0.12),
                       kxaccept.page_point(s, canvas, 0.8, 0.45))
    kxaccept.add_page_text(s, frame, canvas, (0.2, 0.6), text)
    s.screenshot(f"{name}-print-page")
    pdf = os.path.join(os.path.dirname(model), base + ".pdf")
    print_with_defaults(s, program, frame, pdf)
    check_pdf(pdf, os.path.basename(model), text.split())
    return program


def scenario(s):
    check(not os.path.exists(os.path.join(os.environ["HOME"], "Documents")),
          "the private home has a Documents folder")

    # Post, on the analysed example beside its own copy of it.
    model = s.solved_example("excavation.pmxl")
    post = print_page(s, "Post", model, "ｺﾝﾀｰ", "Footing results")
    frame = post.window(role="frame")
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    # pre, on a model in a folder of its own.
    folder = s.path("road")
    os.makedirs(folder)
    road = os.path.join(folder, "road.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), road)
    print_page(s, "pre", road, "作図", "Road layout").check_running()

kxaccept.main(scenario)
