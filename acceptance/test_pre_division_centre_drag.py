#!/usr/bin/python3
# The division centre of the excavation ground's base moved by dragging its count label in the
# division window with the mouse: while the button is held the label is a picture that follows
# the pointer along the segment over the unchanged drawing; on release the centre is stored, and
# the saved model holds it (within the segment's middle third).
import re
import time

import kxaccept
from kxaccept import check, label_boxes, wait_until

BLUE = b"\x00\x00\xff"  # an unselected count label
RED = b"\xff\x00\x00"  # a selected one
SAVE = ("ファイル(&F)", "上書き保存(&S)")


def segment_refs(dump):
    """{segment number: (ref x, ref y)} of the model's segment objects."""
    return {int(m.group(1)): (float(m.group(2)), float(m.group(3)))
            for m in re.finditer(r"^\s*(\d+): kind .* ref (\S+) (\S+)", dump, re.M)}


def scenario(s):
    model = s.path("excavation_geometry.pmxl")
    kxaccept.run_tool("excavation_geometry", model)
    before = segment_refs(kxaccept.run_tool("pmxldump", model))
    check(before, "no segments in the dump")
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation_geometry -" in frame.name)

    s.menu(frame, "作成(&C)", "調整(&C)")
    area = s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    boxes = wait_until("7 count labels", lambda: (
        lambda b: b if len(b) == 7 else None)(label_boxes(s, area, BLUE)))
    # The base: the lowest label; its segment runs to the right-hand side.
    base = max(boxes, key=lambda b: b[1])
    right = max(b[0] for b in boxes)
    target = (base[0] + (right - base[0]) * 3 // 4, base[1])

    # The press held a moment (the pointer trembling by a pixel) so that it is a drag; the
    # button stays down.
    kxaccept.held_drag(s, base, target, release=False)
    # Held: the label at its place (selected) and its picture under the pointer, further right.
    shown = wait_until("the dragged picture beside the label", lambda: (
        lambda b: b if len(b) == 2 else None)(label_boxes(s, area, RED)))
    moved = max(shown, key=lambda b: b[0])
    check(moved[0] - base[0] >= 20 and abs(moved[1] - base[1]) <= 3,
          f"the picture is at {moved}, the label at {base}")
    s.screenshot("dragging")
    s.atspi.Registry.generateMouseEvent(*target, "b1r")
    # Released: one selected label, at its new place.
    after = wait_until("the label at its new place", lambda: (
        lambda b: b if len(b) == 1 and b[0][0] - base[0] >= 20 else None)(
        label_boxes(s, area, RED)))
    s.screenshot("dropped")

    saved_at = time.time()
    s.menu(frame, *SAVE)
    s.wait_for_file(model, newer_than=saved_at - 1)
    refs = segment_refs(kxaccept.run_tool("pmxldump", model))
    changed = {n: (before[n], refs[n]) for n in before if refs.get(n) != before[n]}
    check(len(changed) == 1, f"the centres changed: {changed}")
    (number, ((x0, y0), (x1, y1))), = changed.items()
    # The base runs from (0, 0) to (10, 0): the centre moved right, at most to its 2/3 point.
    check(y1 == y0 and x0 < x1 <= 10 * 2 / 3 + 1e-3,
          f"segment {number}'s centre went from {(x0, y0)} to {(x1, y1)}")
    print(f"label {base} dragged to {after[0]}; segment {number}'s centre "
          f"{(x0, y0)} -> {(x1, y1)}")
    pre.check_running()

kxaccept.main(scenario)
