#!/usr/bin/python3
# Post's copy commands on the analysed excavation example, read back as another program reads
# the clipboard: the picture copy of the contour window offers SVG and PNG, the PNG is the
# window's drawing at its size with the legend where the screen shows it; the bitmap copy offers
# PNG and no SVG.
import kxaccept
from kxaccept import check, wait_until

PICTURES = {"image/svg+xml", "image/png"}


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "表示(&V)", "ｺﾝﾀｰ(&C)")
    contour = s.find(frame, name="ｺﾝﾀｰ", role=kxaccept.DRAWING_ROLES)
    wait_until("the contour window at a usable size", lambda: s.extents(contour)[3] >= 150)
    legend = s.find(contour, name="凡例", role=kxaccept.DRAWING_ROLES)
    cx, cy, cw, ch = s.extents(contour)
    lx, ly, lw, lh = s.extents(legend)
    on_screen = s.pixels((lx, ly, lw, lh))

    s.menu(frame, "編集(&E)", "図のコピー(&C)")
    wait_until("a picture on the clipboard",
                         lambda: (lambda t: t if PICTURES <= t else None)(s.clipboard_targets()))
    copy = kxaccept.image_file(s.clipboard("image/png", s.path("copy.png")))
    check(copy[:2] == (cw, ch), f"the copy is {copy[0]}x{copy[1]}, the window draws {cw}x{ch}")
    drawn = kxaccept.crop(copy, 0.2, 0.1, 0.6, 0.8)
    check(kxaccept.count_unlike(drawn, kxaccept.commonest_colour(drawn)) > 200,
          "the copy shows no drawing")
    # The legend in the copy as on the screen: its frame, samples and values.
    copied_legend = kxaccept.crop_box(copy, (lx - cx, ly - cy, lw, lh))
    same = lw * lh - kxaccept.count_changed(copied_legend, on_screen)
    print(f"the copy's legend: {same} of {lw * lh} pixels as on the screen")
    check(same >= 0.9 * lw * lh,
          f"the copy's legend matches the screen's in {same} of {lw * lh} pixels")
    check(kxaccept.distinct_colours(copied_legend) >= 10,
          "the copy's legend lacks its levels' colours")

    s.menu(frame, "編集(&E)", "ビットマップでコピー(&B)")
    wait_until("a bitmap alone on the clipboard",
                         lambda: (lambda t: t if "image/png" in t and "image/svg+xml" not in t
                                  else None)(s.clipboard_targets()))
    bitmap = kxaccept.image_file(s.clipboard("image/png", s.path("bitmap.png")))
    check(bitmap[:2] == (cw, ch), f"the bitmap is {bitmap[0]}x{bitmap[1]}, not {cw}x{ch}")
    s.screenshot("copied")
    post.check_running()


kxaccept.main(scenario)
