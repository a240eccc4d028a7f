#!/usr/bin/python3
# Post on the analysed excavation example: the deformation window's scale is the largest
# displacement of the shown step, its deformed outline is drawn apart from the undeformed one,
# every iconised result window restores to a usable size, and step and component change.
import re

import kxaccept
from kxaccept import check, wait_until

RESULT_WINDOWS = [("主応力", "主応力(&O)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(&C)"), ("色分け", "色分け(&M)"),
                  ("条件", "条件(&J)")]


def largest_displacement(model, step):
    text = kxaccept.run_tool("postdump", model, step)
    return float(re.search(r"largest displacement (\S+),", text).group(1))


def set_options(s, post, frame, wanted):
    """Sets check boxes of the deformation window's display settings and closes with OK."""
    s.menu(frame, "図(&G)", "表示設定(&S)...")
    dialog = post.window(role="dialog")
    for name, on in wanted.items():
        box = s.find(dialog, "check box", name)
        if s.has_state(box, s.atspi.STATE_CHECKED) != on:
            s.click(box)
            wait_until(f"{name} {'on' if on else 'off'}",
                       lambda: s.has_state(box, s.atspi.STATE_CHECKED) == on)
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the settings dialog to close", lambda: not s.showing(dialog))


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    shown = int(re.search(r"shown step: (\d+)", kxaccept.run_tool("postdump", model)).group(1))

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    deformation = s.find(frame, name="変形図", role=kxaccept.DRAWING_ROLES)

    # The scale shown is the largest displacement of the shown step.
    expected = largest_displacement(model, shown)
    check(expected > 0, "the example's analysis moved nothing")
    s.menu(frame, "図(&G)", "表示スケールの設定(&M)...")
    dialog = post.window(role="dialog")
    value = s.find(dialog, "label", re.compile(r"^\s*-?\d+\.\d+\s*$"))
    scale = float(value.name)
    s.click(s.find(dialog, "push button", "キャンセル(&C)"))
    check(abs(scale - expected) <= 1e-4 * expected,
          f"the deformation window's scale is {scale}, the largest displacement of step "
          f"{shown} is {expected}")

    # The deformed outline lies apart from the undeformed one. Without the conditions' symbols
    # the drawing is the two meshes; without the undeformed mesh too, the deformed one stays.
    box = s.extents(deformation)
    set_options(s, post, frame, {"解析条件": False})
    both = wait_until("the drawing without conditions", lambda: s.pixels(box))
    set_options(s, post, frame, {"変形前メッシュ": False})
    deformed = wait_until("the drawing without the undeformed mesh",
                          lambda: (lambda p: p if p != both else None)(s.pixels(box)))
    s.screenshot("deformed-only")
    # The scale bar keeps its corner; the mesh is drawn in the middle.
    middle = kxaccept.crop(deformed, 0.1, 0.1, 0.8, 0.8)
    drawn = kxaccept.count_unlike(middle, kxaccept.commonest_colour(deformed))
    gone = kxaccept.count_changed(both, deformed)
    check(drawn > 50, f"the deformed mesh is not drawn ({drawn} pixels)")
    check(gone > 50, f"the undeformed outline coincides with the deformed one ({gone} pixels)")

    # Each iconised result window restores to a usable size.
    for title, item in RESULT_WINDOWS:
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size",
                   lambda: s.extents(area)[2] >= 200 and s.extents(area)[3] >= 150,
                   timeout=10)
    s.screenshot("restored")

    # Step and component: the other step's release rate shows in the status bar.
    labels = lambda: sorted(l.name for l in s.find_all(frame, "label"))
    shown_labels = labels()
    s.menu(frame, "表示(&V)", "前のステップ(&B)" if shown > 1 else "次のステップ(&N)")
    wait_until("the other step's status", lambda: labels() != shown_labels)
    s.menu(frame, "表示(&V)", "ｺﾝﾀｰ(&C)")
    contour = s.find(frame, name="ｺﾝﾀｰ", role=kxaccept.DRAWING_ROLES)
    before = s.pixels(s.extents(contour))
    component = next(c for c in ("σx(&X)", "σy(&Y)", "τxy(&T)") if not s.has_state(
        s.menu_item(frame, "図(&G)", c), s.atspi.STATE_CHECKED))
    s.menu(frame, "図(&G)", component)
    wait_until(f"the contour of {component}", lambda: s.pixels(s.extents(contour)) != before)
    post.check_running()


kxaccept.main(scenario)
