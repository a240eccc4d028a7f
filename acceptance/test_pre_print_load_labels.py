#!/usr/bin/python3
# Pictures of pre's load window (荷重) and confirmation window (確認) placed on the print page
# and printed to PDF keep their load labels readable: each label's words lie on the page at the
# height of ordinary text (they were drawn a dozen times too tall, stacked far above the page),
# each word holds one label (neighbours never run into one string), no two words overlap, and
# every word shows ink inside its box on the rendered page: no label is cut away by the frame of
# the picture it belongs to (the labels at the model's top corner were stacked up out of it).
# No label's box holds the green of the load arrows: the labels kept inside a small picture came
# down onto the arrows along the block's top, whose ink ran through their digits.
import os
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
DPI = 144


def place_picture(s, canvas, tool_name, frame, corner, far):
    tool = s.find(frame, "check box", tool_name)
    s.click(tool)
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, *corner),
                       kxaccept.page_point(s, canvas, *far))
    # The picture is made: the select tool is current again.
    wait_until(f"the {tool_name} picture placed",
               lambda: not s.has_state(tool, s.atspi.STATE_CHECKED))


def ink_share(image, box):
    """The shares of the box's columns and of its rows that hold any ink."""
    w, _, rgb = image
    x0, y0, x1, y1 = pixel_box(image, box)
    if x1 <= x0 or y1 <= y0:
        return 0.0, 0.0
    inked = [[sum(rgb[(j * w + i) * 3:(j * w + i) * 3 + 3]) < 600 for i in range(x0, x1)]
             for j in range(y0, y1)]
    columns = sum(1 for c in zip(*inked) if any(c)) / (x1 - x0)
    rows = sum(1 for r in inked if any(r)) / (y1 - y0)
    return columns, rows


def pixel_box(image, box):
    """The box (points) in the image's pixels, cut to the image: x0, y0, x1, y1 (outside)."""
    w, h, _ = image
    x0, y0, x1, y1 = (int(v * DPI / 72) for v in box)
    return max(0, x0), max(0, y0), min(w, x1 + 1), min(h, y1 + 1)


def arrow_ink(image, box):
    """The pixels of the box that hold the green of the load arrows (or its blend with paper)."""
    w, _, rgb = image
    x0, y0, x1, y1 = pixel_box(image, box)
    found = []
    for j in range(y0, y1):
        for i in range(x0, x1):
            r, g, b = rgb[(j * w + i) * 3:(j * w + i) * 3 + 3]
            if g > r + 40 and g > b + 40:
                found.append((i, j))
    return found


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    # Small pictures, so that the labels of the model's corners have little room.
    place_picture(s, canvas, "荷重", frame, (0.15, 0.12), (0.55, 0.32))
    place_picture(s, canvas, "確認", frame, (0.15, 0.40), (0.55, 0.60))
    shot = s.screenshot("load-and-confirm-pictures")
    print(f"the page with the two pictures, their labels readable: {shot}")

    pdf = s.path("loads.pdf")
    s.print_layout(pre, frame, pdf)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    width, height = (float(v) for v in PAGE.search(bbox).groups())
    labels = [(float(x0), float(y0), float(x1), float(y1), t)
              for x0, y0, x1, y1, t in WORD.findall(bbox) if "=" in t]
    # Each picture shows the point load's label and the distributed load's two.
    check(len(labels) >= 6, f"{len(labels)} load label words in the printed page: {bbox[:2000]}")
    for x0, y0, x1, y1, t in labels:
        check(0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height,
              f"the label {t!r} at ({x0}, {y0})-({x1}, {y1}) lies off the {width} x {height} page")
        check(y1 - y0 < 20, f"the label {t!r} is {y1 - y0:.0f} points tall")
        check(t.count("=") == 1, f"labels run into one string: {t!r}")
    for i, a in enumerate(labels):
        for b in labels[:i]:
            apart = a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
            check(apart, f"the labels {a[4]!r} and {b[4]!r} overlap: {a[:4]} {b[:4]}")

    png = s.path("loads")
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", pdf, png], check=True,
                   timeout=120)
    image = kxaccept.image_file(png + ".png")
    for x0, y0, x1, y1, t in labels:
        columns, rows = ink_share(image, (x0, y0, x1, y1))
        # Letters fill most columns and rows of their box; a frame line crossing an empty box
        # fills one or two rows only.
        check(columns >= 0.5 and rows >= 0.4,
              f"the label {t!r} shows no ink in its box ({x0:.0f}, {y0:.0f})-({x1:.0f}, "
              f"{y1:.0f}): {columns:.0%} of its columns, {rows:.0%} of its rows")
    print(f"{len(labels)} label words inked on the page: {[t for *_, t in labels]}")
    green = sum(len(arrow_ink(image, (x0, 0, x1, height))) for x0, _, x1, _, _ in labels)
    check(green > 0, "no arrow green in the labels' columns: the arrows are not printed")
    for x0, y0, x1, y1, t in labels:
        ink = arrow_ink(image, (x0, y0, x1, y1))
        check(not ink, f"the label {t!r} at ({x0:.0f}, {y0:.0f})-({x1:.0f}, {y1:.0f}) holds "
              f"{len(ink)} pixels of arrow green, first at {ink[:1]} (of {DPI} dpi)")
    s.click(s.find(frame, "push button", "戻る(B)"))
    pre.check_running()


kxaccept.main(scenario)
