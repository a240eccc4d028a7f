#!/usr/bin/python3
# A picture of pre's load window placed on the print page and printed to PDF keeps its load
# labels: each label's words lie on the page, inside the picture's part of it, at the height of
# ordinary text (they were drawn a dozen times too tall, stacked far above the page).
import os
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    tool = s.find(frame, "check box", "荷重")
    s.click(tool)
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, 0.2, 0.2),
                       kxaccept.page_point(s, canvas, 0.8, 0.6))
    # The picture is made: the select tool is current again.
    wait_until("the picture placed", lambda: not s.has_state(tool, s.atspi.STATE_CHECKED))
    shot = s.screenshot("load-picture")
    print(f"the page with the load window's picture, its labels readable: {shot}")

    pdf = s.path("loads.pdf")
    s.print_layout(pre, frame, pdf)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    width, height = (float(v) for v in PAGE.search(bbox).groups())
    labels = [(float(x0), float(y0), float(x1), float(y1), t)
              for x0, y0, x1, y1, t in WORD.findall(bbox) if "=" in t]
    check(labels, f"no load label in the printed page: {bbox[:2000]}")
    for x0, y0, x1, y1, t in labels:
        check(0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height,
              f"the label {t!r} at ({x0}, {y0})-({x1}, {y1}) lies off the {width} x {height} page")
        check(y1 - y0 < 20, f"the label {t!r} is {y1 - y0:.0f} points tall")
        # Inside the upper part of the page, where the picture was placed.
        check(y1 < height * 0.75, f"the label {t!r} at y {y0:.0f} lies below the picture")
    print(f"{len(labels)} label words on the page: {[t for *_, t in labels]}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    pre.check_running()


kxaccept.main(scenario)
