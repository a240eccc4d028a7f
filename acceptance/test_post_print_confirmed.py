#!/usr/bin/python3
# Post's print page confirmed (確定): a contour picture placed with the mouse, the page
# confirmed, then printed to PDF; the fixed picture prints as the live one did (its colours in
# its frame) and still shows on the screen.
import subprocess

import kxaccept
from kxaccept import check, wait_until

FRAME = ((0.2, 0.12), (0.8, 0.45))


def ink(s, pdf, name):
    png = s.path(name)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, png[:-4]], check=True,
                   timeout=60)
    page = kxaccept.image_file(png)
    part = kxaccept.crop(page, 0.1, 0.08, 0.8, 0.4)
    return sum(1 for c in kxaccept.colours_of(part) if min(c) < 200)


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame, canvas = kxaccept.post_page_layout(s, post, "excavation.pmxl")
    s.click(s.find(frame, "check box", "ｺﾝﾀｰ"))
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, *FRAME[0]),
                       kxaccept.page_point(s, canvas, *FRAME[1]))

    live = s.path("live.pdf")
    s.print_layout(post, frame, live)
    before = ink(s, live, "live.png")
    check(before > 1000, f"the live picture printed only {before} pixels")

    s.click(s.find(frame, "push button", "確定"))
    s.answer_box(post, "はい(Y)", text="このページを確定しますか？")
    confirm = s.find(frame, "push button", "確定")
    wait_until("the page confirmed", lambda: not s.has_state(confirm, s.atspi.STATE_ENABLED))
    x, y, w, h = s.extents(canvas)
    shown = s.pixels((x + int(w * 0.25), y + int(h * 0.15), int(w * 0.5), int(h * 0.25)))
    check(kxaccept.distinct_colours(shown) >= 6, "the confirmed picture is not on the screen")

    fixed = s.path("fixed.pdf")
    s.print_layout(post, frame, fixed)
    after = ink(s, fixed, "fixed.png")
    print(f"ink of the picture: live {before}, confirmed {after} pixels")
    check(after > before // 2, f"the confirmed page printed {after} pixels against {before}")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    post.stop()


kxaccept.main(scenario)
