#!/usr/bin/python3
# Pictures of pre's load window (荷重) and confirmation window (確認) placed on the print page
# and printed to PDF keep their load labels readable: each label's words lie on the page at the
# height of ordinary text (they were drawn a dozen times too tall, stacked far above the page),
# each word holds one label (neighbours never run into one string), no two words overlap, and
# every word shows ink inside its box on the rendered page: no label is cut away by the frame of
# the picture it belongs to (the labels at the model's top corner were stacked up out of it).
# An embankment with three loads on its crest, printed: each label stands centred above its own
# value point, above the crest, apart from the others, off the regions' fill and off the load
# arrows, whose ink would run through its digits.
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


def page_labels(s, pre, frame, name):
    """The layout printed to PDF: (the page's width and height in points, the words holding "="
    as (x0, y0, x1, y1, text) in points, the page rendered at DPI)."""
    pdf = s.path(name + ".pdf")
    s.print_layout(pre, frame, pdf)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    width, height = (float(v) for v in PAGE.search(bbox).groups())
    labels = [(float(x0), float(y0), float(x1), float(y1), t)
              for x0, y0, x1, y1, t in WORD.findall(bbox) if "=" in t]
    png = s.path(name)
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", pdf, png], check=True,
                   timeout=120)
    return (width, height), labels, kxaccept.image_file(png + ".png")


def square_pictures(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    # Small pictures, so that the labels of the model's corners have little room.
    place_picture(s, canvas, "荷重", frame, (0.15, 0.12), (0.55, 0.32))
    place_picture(s, canvas, "確認", frame, (0.15, 0.40), (0.55, 0.60))
    shot = s.screenshot("load-and-confirm-pictures")
    print(f"the page with the two pictures, their labels readable: {shot}")

    (width, height), labels, image = page_labels(s, pre, frame, "loads")
    # Each picture shows the point load's label and the distributed load's two.
    check(len(labels) >= 6, f"{len(labels)} load label words in the printed page: {labels}")
    for x0, y0, x1, y1, t in labels:
        check(0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height,
              f"the label {t!r} at ({x0}, {y0})-({x1}, {y1}) lies off the {width} x {height} page")
        check(y1 - y0 < 20, f"the label {t!r} is {y1 - y0:.0f} points tall")
        check(t.count("=") == 1, f"labels run into one string: {t!r}")
    for i, a in enumerate(labels):
        for b in labels[:i]:
            apart = a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
            check(apart, f"the labels {a[4]!r} and {b[4]!r} overlap: {a[:4]} {b[:4]}")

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
    # This picture ends at the block's top and sides: no place is clear of both the arrows and the
    # fill, and the labels keep off the fill first, so a label may cross an arrow here (as it does
    # at its own place above its point). The crest below has room, and there they clear both.
    s.click(s.find(frame, "push button", "戻る(B)"))
    pre.check_running()
    pre.stop()


def region_fill(image):
    """The pixels of the regions' fill: strong colours other than the arrows' green."""
    w, h, rgb = image
    fill = set()
    for j in range(h):
        for i in range(w):
            r, g, b = rgb[(j * w + i) * 3:(j * w + i) * 3 + 3]
            if max(r, g, b) - min(r, g, b) > 100 and not (g > r + 40 and g > b + 40):
                fill.add((i, j))
    return fill


def embankment_crest(s):
    """Three loads on one crest of an embankment: each label stands above its own value point,
    clear of the other labels and off the regions (they came down onto the embankment and the
    ground, and no reader could tell which label was whose)."""
    model = s.path("embankment.pmxl")
    kxaccept.run_tool("embankment_model", model)
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    place_picture(s, canvas, "荷重", frame, (0.10, 0.10), (0.60, 0.70))
    shot = s.screenshot("embankment-picture")
    print(f"the page with the embankment's load picture: {shot}")
    _, labels, image = page_labels(s, pre, frame, "embankment")
    fill = region_fill(image)
    check(fill, "no region fill on the printed page")
    # The fill spans world x 0 to 30 (the ground and the embankment's base); the crest is its top.
    left = min(i for i, _ in fill) * 72 / DPI
    right = (max(i for i, _ in fill) + 1) * 72 / DPI
    crest = min(j for _, j in fill) * 72 / DPI

    def page_x(x):
        return left + x / 30 * (right - left)

    x10, x20 = page_x(10), page_x(20)
    points = {"Fσ=40.000000": page_x(16), "Fσ=30.000000": page_x(18), "Fy=-50.000000": x20}
    print(f"crest from {x10:.1f} to {x20:.1f} pt at {crest:.1f} pt; labels {labels}")
    check(sorted(t for *_, t in labels) == sorted(points),
          f"the labels on the page are {[t for *_, t in labels]}, not {sorted(points)}")
    for x0, y0, x1, y1, t in labels:
        where = f"the label {t!r} at ({x0:.1f}, {y0:.1f})-({x1:.1f}, {y1:.1f})"
        check(abs((x0 + x1) / 2 - points[t]) < 3,
              f"{where} is not centred above its value point at x {points[t]:.1f}")
        check(y1 < crest, f"{where} is not above the crest at y {crest:.1f}")
        x0p, y0p, x1p, y1p = pixel_box(image, (x0, y0, x1, y1))
        on_fill = sum(1 for i in range(x0p, x1p) for j in range(y0p, y1p) if (i, j) in fill)
        check(on_fill == 0, f"{where} lies on {on_fill} pixels of a region's fill")
        ink = arrow_ink(image, (x0, y0, x1, y1))
        check(not ink, f"{where} holds {len(ink)} pixels of arrow green, first at {ink[:1]}")
    for i, a in enumerate(labels):
        for b in labels[:i]:
            apart = a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
            check(apart, f"the labels {a[4]!r} and {b[4]!r} overlap: {a[:4]} {b[:4]}")
    pre.check_running()


def scenario(s):
    square_pictures(s)
    embankment_crest(s)


kxaccept.main(scenario)
