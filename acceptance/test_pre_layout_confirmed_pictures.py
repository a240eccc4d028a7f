#!/usr/bin/python3
# pre's page layout: a page with pictures of the region and confirmation windows and a text box
# is confirmed (確定), then one picture is moved and the other copied with a right drag
# (ここにｺﾋﾟｰ); printed to PDF, every picture's ink lies in its frame as the page shows it now,
# and none is left where the moved one stood.
import os
import subprocess

import kxaccept
from kxaccept import check, wait_until

# The frames as fractions of the layout's canvas: the region picture before and after its move,
# the confirmation picture and its copy.
REGIONS = ((0.15, 0.10), (0.45, 0.30))
REGIONS_MOVED = ((0.15, 0.36), (0.45, 0.56))
CONFIRMATION = ((0.55, 0.10), (0.85, 0.30))
COPY = ((0.55, 0.36), (0.85, 0.56))
# The canvas holds the sheet with a margin of 17 layout units (0.3 mm) on every side.
MARGIN_UNITS = 17
UNIT_MM = 0.3


def right_drag(s, start, end):
    """A drag with the right button, held past the drag delay as a hand holds it."""
    gen = s.atspi.Registry.generateMouseEvent
    gen(*start, "abs")
    gen(*start, "b3p")
    kxaccept._tremble(gen, start, kxaccept.DRAG_HOLD)
    for i in range(1, 9):
        gen(start[0] + (end[0] - start[0]) * i // 8, start[1] + (end[1] - start[1]) * i // 8,
            "abs")
    kxaccept._tremble(gen, end, kxaccept.SETTLE)
    gen(*end, "b3r")


DOWN = 0xFF54  # the X keysym of the down arrow


def place_picture(s, frame, canvas, tool, box):
    s.click(s.find(frame, "check box", tool))
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, *box[0]),
                       kxaccept.page_point(s, canvas, *box[1]))


def middle(box):
    return ((box[0][0] + box[1][0]) / 2, (box[0][1] + box[1][1]) / 2)


def pdf_box(page, box):
    """A frame (canvas fractions) as a box of the printed page's pixels, shrunk by a few pixels
    so that only what lies inside counts."""
    width, height = page[:2]
    paper_w, paper_h = width * 25.4 / 72 / UNIT_MM, height * 25.4 / 72 / UNIT_MM  # in units

    def x(f):
        return (f * (paper_w + 2 * MARGIN_UNITS) - MARGIN_UNITS) * UNIT_MM * 72 / 25.4

    def y(f):
        return (f * (paper_h + 2 * MARGIN_UNITS) - MARGIN_UNITS) * UNIT_MM * 72 / 25.4
    x0, y0, x1, y1 = int(x(box[0][0])) + 3, int(y(box[0][1])) + 3, int(x(box[1][0])) - 3, \
        int(y(box[1][1])) - 3
    return x0, y0, x1 - x0, y1 - y0


def ink(page, box):
    part = kxaccept.crop_box(page, pdf_box(page, box))
    return sum(1 for c in kxaccept.colours_of(part) if min(c) < 200)


def scenario(s):
    model = os.path.join(s.examples(), "square_mesh.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)

    place_picture(s, frame, canvas, "解析域", REGIONS)
    place_picture(s, frame, canvas, "確認", CONFIRMATION)
    kxaccept.add_page_text(s, frame, canvas, (0.15, 0.75), "Confirmed page")

    s.click(s.find(frame, "push button", "確定"))
    s.answer_box(pre, "はい(Y)", text="このページを確定しますか？")
    confirm = s.find(frame, "push button", "確定")
    wait_until("the page confirmed",
               lambda: not s.has_state(confirm, s.atspi.STATE_ENABLED))

    # The fixed region picture moved down, the fixed confirmation picture copied below itself.
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, *middle(REGIONS)),
                       kxaccept.page_point(s, canvas, *middle(REGIONS_MOVED)))
    right_drag(s, kxaccept.page_point(s, canvas, *middle(CONFIRMATION)),
               kxaccept.page_point(s, canvas, *middle(COPY)))
    # The drop menu (ここに移動, ここにｺﾋﾟｰ, ｷｬﾝｾﾙ) at the release point: its second entry.
    for key in (DOWN, DOWN):
        s.atspi.Registry.generateKeyboardEvent(key, None, s.atspi.KEY_SYM)
    s.key("Return")
    # The copy is a live picture: the page can be confirmed again.
    wait_until("the copy live on the page",
               lambda: s.has_state(confirm, s.atspi.STATE_ENABLED))
    print(f"the page after the confirm, the move and the copy: {s.screenshot('page')}")

    pdf = s.path("confirmed.pdf")
    s.print_layout(pre, frame, pdf)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, s.path("printed")],
                   check=True, timeout=60)
    page = kxaccept.image_file(s.path("printed.png"))
    found = {name: ink(page, box) for name, box in (
        ("the moved region picture", REGIONS_MOVED), ("the confirmation picture", CONFIRMATION),
        ("the copy", COPY), ("where the region picture stood", REGIONS))}
    print(f"ink in the frames: {found}")
    for name in ("the moved region picture", "the confirmation picture", "the copy"):
        check(found[name] > 100, f"{name} printed without its picture ({found[name]} pixels)")
    check(found["where the region picture stood"] < 20,
          f"the moved picture left {found['where the region picture stood']} pixels behind")
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    check("Confirmed page" in " ".join(text.split()), f"the page reads {text!r}")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    s.answer_box(pre, "いいえ(N)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")


kxaccept.main(scenario)
