#!/usr/bin/python3
# Post's axis-line window turns a band of solid elements into a beam: on a block pressed from its
# right side (a uniform horizontal compression of 100) the strip one element thick across its
# middle is picked with a click and decided with a double-click; the window then draws the
# strip's axis with the axial-force curve beside it at the scale of the largest sample, and the
# samples along the strip are written as text to the post-processor's temporary file with the
# axial force of the closed form (-100 x thickness 1) and no moment.
import glob
import os

import kxaccept
from kxaccept import check, wait_until

RED, BLUE, MAGENTA = b"\xff\x00\x00", b"\x00\x00\xff", b"\xff\x00\xff"


def count(image, colour):
    return sum(1 for c in kxaccept.colours_of(image) if c == colour)


def scenario(s):
    temp = s.path("tmp")
    os.makedirs(temp, exist_ok=True)
    post, frame, window = kxaccept.fixture_in_post(s, "band_model", "band.pmxl", env={"TMP": temp})
    box = s.extents(window)
    x, y, w, h = box

    # Picking: every region filled in entry 14 (blue), none in the highlight yet.
    s.menu(frame, "図(&G)", "要素帯の梁化(&T)")
    filled = wait_until("the regions filled", lambda: (lambda p: p if count(p, BLUE) > 2000
                                                       else None)(s.pixels(box)))
    s.screenshot("band-picking")
    check(count(filled, RED) == 0, "a region is highlighted before any click")

    # The block is fitted centred: the middle of the window lies in the strip (y 2 to 3 of 5).
    s.click_at(x + w // 2, y + h // 2)
    picked = wait_until("the strip in the highlight",
                        lambda: (lambda p: p if count(p, RED) > 1000 else None)(s.pixels(box)))
    s.screenshot("band-picked")
    strip_red = count(picked, RED)
    # The strip is a fifth of the block: the rest stays blue.
    check(count(picked, BLUE) > 2 * strip_red, "more than the strip is highlighted")

    s.double_click_at(x + w // 2, y + h // 2)
    # The regions' fill gives way to the outline, the axis and the two curves: the moment's
    # (entry 34, blue) along the axis, the axial force's (entry 35, red) one reference length
    # beside it.
    fill = count(picked, BLUE)
    drawn = wait_until("the band's curves", lambda: (lambda p: p if 0 < count(p, BLUE) < fill // 20
                                                     else None)(s.pixels(box)))
    s.screenshot("band-curves")
    red, blue = count(drawn, RED), count(drawn, BLUE)
    print("pixels: strip", strip_red, "axial curve", red, "moment curve", blue)
    check(0 < red < strip_red // 3, f"{red} red pixels after the band (strip {strip_red})")
    # Both curves run the strip's length (nine tenths of the window's width at most).
    check(red > w // 2 and blue > w // 2, f"curves too short: {red} red, {blue} blue")
    rows_of = {}
    for i, c in enumerate(kxaccept.colours_of(drawn)):
        if c in (RED, BLUE):
            rows_of.setdefault(c, []).append(i // w)
    axial_row = max(set(rows_of[RED]), key=rows_of[RED].count)
    moment_row = max(set(rows_of[BLUE]), key=rows_of[BLUE].count)
    # The compression stands 33 pixels (the reference length, at the scale of the largest value)
    # from the axis, to the right of the direction of travel.
    check(abs(abs(axial_row - moment_row) - 33) <= 2,
          f"the axial curve lies {axial_row - moment_row} pixels from the axis")

    # The text written to the third temporary file: the count, then x, y, N, M a line.
    def band_file():
        for f in glob.glob(os.path.join(temp, "~KX*.TMP")):
            text = open(f, encoding="ascii", errors="replace").read()
            if text.startswith("   12\n"):
                return text
        return None
    text = wait_until("the samples in a temporary file", band_file)
    lines = text.splitlines()
    # Five elements along the strip: two samples each and one at each end.
    check(len(lines) == 13, f"{len(lines)} lines in the sample file")
    samples = []
    for line in lines[1:]:
        fields = [float(v) for v in line.split()]
        check(len(fields) == 4 and "%12.4e %12.4e %12.6e %12.6e" % tuple(fields) == line,
              f"sample line {line!r}")
        samples.append(fields)
    print("samples:", samples)
    xs = [x for x, _, _, _ in samples]
    check(sorted(xs) == xs or sorted(xs, reverse=True) == xs, f"samples not in order: {xs}")
    check(abs(min(xs)) < 1e-3 and abs(max(xs) - 10) < 1e-3, f"the ends are not at 0 and 10: {xs}")
    for x, y, axial, moment in samples:
        check(abs(y - 2.5) < 1e-3, f"a sample off the strip's axis: {(x, y)}")
        check(abs(axial + 100) < 1e-2, f"axial force {axial}, not -100")
        check(abs(moment) < 1e-2, f"moment {moment}, not 0")
    # The curves stand at the largest value of the samples.
    largest = max(max(abs(a), abs(m)) for _, _, a, m in samples)
    scale = kxaccept.shown_scale(s, post, frame)
    print("automatic scale:", scale, "largest sample:", largest)
    check(abs(scale - largest) <= 1e-5 * largest, f"the scale {scale}, the largest sample {largest}")
    post.check_running()


kxaccept.main(scenario)
