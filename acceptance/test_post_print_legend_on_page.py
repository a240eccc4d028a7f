#!/usr/bin/python3
# Post's print page on the analysed excavation example: a colour picture dragged out from just
# right of the sheet's left edge gets its legend beside it inside the printable area (at its
# right, the left having no room); in the printed PDF every word lies inside the printable area,
# the margins hold no ink, and the legend's values and colour boxes are all there, each value
# beside the picture, not over it.
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

MARGIN_PT = 10 / 25.4 * 72  # the page's printable area starts 10 mm in


def sheet_left(s, canvas):
    """The screen x of the sheet's left edge: the first white pixel of the canvas's middle row."""
    x, y, w, h = s.extents(canvas)
    pw, ph, rgb = s.pixels((x, y + h // 3, w, 1))
    for i in range(pw):
        if rgb[3 * i:3 * i + 3] == b"\xff\xff\xff":
            return x + i
    raise kxaccept.Failure("no sheet on the canvas")


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    canvas = s.find(frame, name="用紙")
    wait_until("the sheet on the canvas", lambda: s.extents(canvas)[2] > 200)
    left = sheet_left(s, canvas)
    x, y, w, h = s.extents(canvas)
    print(f"canvas {s.extents(canvas)}, sheet from x={left}")

    s.click(s.find(frame, "check box", "色分け"))
    kxaccept.held_drag(s, (left + 45, y + h // 6), (left + 45 + w // 2, y + h // 2))
    print(f"the print page: {s.screenshot('legend-on-page')}")

    pdf = s.path("page.pdf")
    s.print_layout(post, frame, pdf)
    # Every word inside the printable area.
    box = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                         check=True).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', box)
    width, height = float(page.group(1)), float(page.group(2))
    words = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in re.findall(
        r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>',
        box)]
    numbers = [wd for wd in words if re.fullmatch(r"-?\d+\.\d+(e[-+]\d+)?", wd[4])]
    print(f"page {width} x {height} pt; {len(words)} words, {len(numbers)} legend values")
    check(len(numbers) >= 10, f"the legend's values are not all printed: {numbers}")
    for x0, y0, x1, y1, text in words:
        check(MARGIN_PT - 1 <= x0 and x1 <= width - MARGIN_PT + 1 and
              MARGIN_PT - 1 <= y0 and y1 <= height - MARGIN_PT + 1,
              f"the word {text!r} at x {x0:.2f}..{x1:.2f}, y {y0:.2f}..{y1:.2f} is off the "
              f"printable area")

    # By ink: nothing in the left margin; the legend's colour boxes beside its values.
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, s.path("page")],
                   check=True, timeout=60)
    image = kxaccept.image_file(s.path("page.png"))
    margin = kxaccept.crop(image, 0, 0, (MARGIN_PT - 2) / width, 1.0)
    inked = kxaccept.count_unlike(margin, b"\xff\xff\xff")
    check(inked == 0, f"{inked} pixels of ink in the left margin")
    first = min(wd[0] for wd in numbers)
    top = min(wd[1] for wd in numbers)
    bottom = max(wd[3] for wd in numbers)
    boxes = kxaccept.crop(image, MARGIN_PT / width, top / height,
                          max(1.0, first - MARGIN_PT) / width, (bottom - top) / height)
    colours = kxaccept.distinct_colours(boxes)
    print(f"colours beside the legend's values: {colours}")
    check(colours >= 8, f"the legend's colour boxes show {colours} colours")

    # Beside the picture, never over it: each value of the legend is ink on the white page, with
    # no colour of the picture's bands under or across it.
    for x0, y0, x1, y1, text in numbers:
        word = kxaccept.crop(image, x0 / width, y0 / height, (x1 - x0) / width, (y1 - y0) / height)
        pixels = kxaccept.colours_of(word)
        ink = sum(1 for c in pixels if c != b"\xff\xff\xff")
        coloured = sum(1 for c in pixels if max(c) - min(c) > 40)
        check(ink > 0, f"the legend's value {text!r} shows no ink")
        check(coloured == 0, f"the legend's value {text!r} lies over the picture "
                             f"({coloured} coloured pixels in its box)")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    post.check_running()


kxaccept.main(scenario)
