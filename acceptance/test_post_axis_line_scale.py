#!/usr/bin/python3
# Post's axis-line window on a block with beams along its right side and its loaded top,
# analysed by Runvik, with the beams' shear force switched on beside one other force (図 →
# 表示設定): the automatic scale (図 → 表示スケールの設定, the value drawn over 32 dots) is the
# largest of all three forces of the stored beam records (postdump's), also of the one switched
# off, and the curves are drawn at it.
import re

import kxaccept
from kxaccept import check, wait_settled, wait_until

FORCES = ("梁軸力", "梁モーメント", "梁せん断")


def set_options(s, post, frame, on):
    """The options dialog with the beam forces of `on` (indices into FORCES) checked."""
    s.menu(frame, "図(&G)", "表示設定(&S)...")
    dialog = post.window(name="表示設定", role="dialog")
    for i, name in enumerate(FORCES):
        box = s.find(dialog, "check box", re.compile("^" + name))
        checked = s.has_state(box, s.atspi.STATE_CHECKED)
        if checked != (i in on):
            s.click(box)
            wait_until(f"{name} switched", lambda: s.has_state(box, s.atspi.STATE_CHECKED) == (i in on))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the options dialog closed", lambda: not s.showing(dialog))


def scenario(s):
    post, frame, window = kxaccept.fixture_in_post(s, "beam_model", "beams.pmxl")
    s.menu(frame, "図(&G)", "　梁(&M)")
    records = kxaccept.postdump_members(s.path("beams.pmxl"), "beam")
    check(len(records) == 8, f"{len(records)} beam records, not one a beam element")
    largest = [max(abs(r[c]) for r in records) for c in ("n", "m", "s")]
    print("largest axial force, moment, shear force:", largest)
    check(largest[2] > 0, "the results hold no shear force")
    # The shear force with the other force that is not the largest: the largest is left off.
    off = 0 if largest[0] > largest[1] else 1
    on = (1 - off, 2)
    expected = max(largest)
    print(f"switched on: {[FORCES[i] for i in on]}; scale expected {expected}, "
          f"of the ones drawn {max(largest[i] for i in on)}")

    box = s.extents(window)
    before = s.pixels(box)
    set_options(s, post, frame, on)
    wait_settled("the curves drawn again", lambda: (
        lambda p: p if kxaccept.count_changed(p, before) > 0 else None)(s.pixels(box)))
    s.screenshot("axis-line-shear")
    scale = kxaccept.shown_scale(s, post, frame)
    print("automatic scale:", scale)
    check(abs(scale - expected) <= 1e-5 * expected + 1e-6,
          f"the automatic scale is {scale}, the largest of the three forces {expected}")
    drawn = s.pixels(box)
    check(kxaccept.count_unlike(drawn, kxaccept.commonest_colour(drawn)) > 200,
          "no curves over the model")
    post.check_running()


kxaccept.main(scenario)
