#!/usr/bin/python3
# Post's print page on the analysed excavation example with pictures in two columns: the
# deformation and principal-stress pictures at the left, the contour and colour pictures at the
# right, the columns closer than a legend is wide; then the principal-stress picture is dragged
# past the page's bottom right edge. In the printed PDF every word lies inside the printable
# area and over no picture but its own scale value in its own bottom right, which is printed
# whole; each legend value is ink on the white page, over no picture's colours.
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

A4_PT = (595.28, 841.89)
MARGIN_PT = 10 / 25.4 * 72  # the page's printable area starts 10 mm in
WHITE = b"\xff\xff\xff"
SCALE_VALUE = re.compile(r"-?\d+\.\d{6}")  # as the windows write it ("%f")

# Where each picture is dragged out, in fractions of the sheet: (tool, left, top, right, bottom).
PICTURES = [
    ("変形図", 0.07, 0.06, 0.46, 0.30),
    ("主応力", 0.07, 0.34, 0.46, 0.58),
    ("ｺﾝﾀｰ", 0.50, 0.06, 0.72, 0.30),
    ("色分け", 0.50, 0.46, 0.72, 0.66),
]
# The principal-stress picture then goes this far to the right and down: past the printable
# area's right and bottom edges.
MOVE = (0.55, 0.46)


def sheet(s, canvas):
    """The sheet's white inside on the screen: (left, top, width, height)."""
    x, y, w, h = s.extents(canvas)
    pw, _, row = s.pixels((x, y + h // 3, w, 1))
    whites = [i for i in range(pw) if row[3 * i:3 * i + 3] == WHITE]
    left, right = x + whites[0], x + whites[-1]
    _, ph, column = s.pixels(((left + right) // 2, y, 1, h))
    whites = [j for j in range(ph) if column[3 * j:3 * j + 3] == WHITE]
    return left, y + whites[0], right - left + 1, whites[-1] - whites[0] + 1


def pdf_words(pdf):
    box = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                         check=True).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', box)
    words = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in re.findall(
        r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>',
        box)]
    return float(page.group(1)), float(page.group(2)), words


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    canvas = s.find(frame, name="用紙")
    wait_until("the sheet on the canvas", lambda: s.extents(canvas)[2] > 200)
    sx, sy, sw, sh = sheet(s, canvas)
    print(f"sheet on the screen at {sx, sy}, {sw} x {sh} pixels")

    def at(fx, fy):
        return int(sx + fx * sw), int(sy + fy * sh)

    def page_pt(fx, fy):
        return fx * A4_PT[0], fy * A4_PT[1]

    for tool, left, top, right, bottom in PICTURES:
        s.click(s.find(frame, "check box", tool))
        kxaccept.held_drag(s, at(left, top), at(right, bottom))
    print(f"two columns: {s.screenshot('two-columns')}")
    name, left, top, right, bottom = PICTURES[1]
    centre = ((left + right) / 2, (top + bottom) / 2)
    kxaccept.held_drag(s, at(*centre), at(centre[0] + MOVE[0], centre[1] + MOVE[1]))
    print(f"one at the page's edge: {s.screenshot('at-the-edge')}")

    # The pictures on the paper, in points, a little inside their frames.
    rects = {}
    for tool, left, top, right, bottom in PICTURES:
        if tool == name:
            left, right = left + MOVE[0], right + MOVE[0]
            top, bottom = top + MOVE[1], bottom + MOVE[1]
        (x0, y0), (x1, y1) = page_pt(left, top), page_pt(right, bottom)
        rects[tool] = (x0 + 3, y0 + 3, x1 - 3, y1 - 3)
    moved = rects[name]
    check(moved[2] > A4_PT[0] - MARGIN_PT + 10 and moved[3] > A4_PT[1] - MARGIN_PT + 10,
          f"the {name} picture {moved} is not past the page's edges")

    pdf = s.path("page.pdf")
    s.print_layout(post, frame, pdf)
    width, height, words = pdf_words(pdf)
    print(f"page {width} x {height} pt, {len(words)} words")
    printable = (MARGIN_PT - 1, MARGIN_PT - 1, width - MARGIN_PT + 1, height - MARGIN_PT + 1)
    scale_values = {}
    for x0, y0, x1, y1, text in words:
        check(printable[0] <= x0 and x1 <= printable[2] and printable[1] <= y0 and
              y1 <= printable[3],
              f"the word {text!r} at x {x0:.1f}..{x1:.1f}, y {y0:.1f}..{y1:.1f} is off the "
              f"printable area")
        for tool, r in rects.items():
            if not overlaps((x0, y0, x1, y1), r):
                continue
            # Only the picture's own scale value, in its bottom right as far as it shows.
            shown = (r[0], r[1], min(r[2], printable[2]), min(r[3], printable[3]))
            corner = (shown[0] + 0.4 * (shown[2] - shown[0]), shown[1] + 0.6 * (shown[3] - shown[1]))
            check(x0 >= corner[0] and y0 >= corner[1] and SCALE_VALUE.fullmatch(text),
                  f"the word {text!r} at x {x0:.1f}..{x1:.1f}, y {y0:.1f}..{y1:.1f} lies over the "
                  f"{tool} picture {tuple(round(v, 1) for v in r)}")
            scale_values[tool] = text
    print(f"scale values: {scale_values}")
    check(name in scale_values, f"the {name} picture at the page's edge prints no whole scale value")

    # The legends' values: ink on white, none over a picture's colours.
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, s.path("page")],
                   check=True, timeout=60)
    image = kxaccept.image_file(s.path("page.png"))
    values = [wd for wd in words if re.fullmatch(r"-?\d+(\.\d+)?(e[-+]\d+)?", wd[4]) and
              wd[4] not in scale_values.values()]
    check(len(values) >= 10, f"the legends' values are not printed: {values}")
    for x0, y0, x1, y1, text in values:
        word = kxaccept.crop(image, x0 / width, y0 / height, (x1 - x0) / width, (y1 - y0) / height)
        pixels = kxaccept.colours_of(word)
        coloured = sum(1 for c in pixels if max(c) - min(c) > 40)
        check(coloured == 0, f"the legend value {text!r} lies over colours ({coloured} pixels)")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    post.check_running()


kxaccept.main(scenario)
