#!/usr/bin/python3
# Post's print page on the analysed excavation example: a deformation picture dragged out and
# printed to PDF carries its scale value, as the deformation window draws it beside its bracket:
# the number (the displacement drawn 32 units long, "%f") is a word of the printed page, at the
# picture's bottom right, and there is ink where it is written.
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">'
                  r'([^<]*)</word>')
DPI = 144


def at(s, canvas, fx, fy):
    x, y, w, h = s.extents(canvas)
    return x + int(w * fx), y + int(h * fy)


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    canvas = s.find(frame, name="用紙")
    wait_until("the sheet on the canvas", lambda: s.extents(canvas)[2] > 200)

    s.click(s.find(frame, "check box", "変形図"))
    kxaccept.held_drag(s, at(s, canvas, 0.2, 0.12), at(s, canvas, 0.8, 0.5))
    print(f"the print page: {s.screenshot('deformation-on-page')}")

    pdf = s.path("page.pdf")
    s.print_layout(post, frame, pdf)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', bbox)
    width, height = float(page.group(1)), float(page.group(2))
    words = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in WORD.findall(bbox)]
    values = [w for w in words if re.fullmatch(r"-?\d+\.\d{6}", w[4])]
    print(f"page {width} x {height} pt; words {[w[4] for w in words]}")
    check(len(values) == 1, f"one scale value expected on the page, found {values}")
    x0, y0, x1, y1, text = values[0]
    check(float(text) > 0, f"the scale value {text} is no displacement")
    # At the picture's bottom right: right of its middle, below its middle.
    check(x0 > width * 0.45 and y0 > height * 0.2,
          f"the scale value {text} lies at x {x0:.1f}, y {y0:.1f} of {width} x {height}")

    # Ink where the word is written.
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", pdf, s.path("page")],
                   check=True, timeout=60)
    image = kxaccept.image_file(s.path("page.png"))
    box = kxaccept.crop(image, x0 / width, y0 / height, (x1 - x0) / width, (y1 - y0) / height)
    inked = kxaccept.count_unlike(box, b"\xff\xff\xff")
    print(f"the scale value {text!r}: {inked} pixels of ink in its box")
    check(inked >= 20, f"the scale value {text!r} has {inked} pixels of ink")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    post.check_running()


kxaccept.main(scenario)
