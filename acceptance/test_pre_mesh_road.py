#!/usr/bin/python3
# From a drawn geometry to results, through pre's windows only: the division window's count
# labels set by the overall level, a click, a rubber band and a double click with the
# division-count dialog; the mesh generated and decided on the generation screen (Esc leaves
# it); the confirmation window with the mesh and its shrunk outlines; the mesh view's three
# element forms and its export; the model saved and analysed from the analysis menu; the
# results in Post.
import os
import re

import kxaccept
from kxaccept import check, label_boxes, wait_until

BLUE = b"\x00\x00\xff"  # an unselected count label
RED = b"\xff\x00\x00"  # a selected one
MAKE = "作成(&C)"
DIVISIONS = "分割(&V)"
BUTTONS = ("push button", "toggle button", "check box")  # the bars' buttons, some of them switches


def named_labels(boxes):
    """The seven labels of the two-layer model by where they sit: base, lower right, middle,
    lower left, upper right, top, upper left (the segment order of the model)."""
    check(len(boxes) == 7, f"{len(boxes)} count labels shown, not 7: {boxes}")
    xs = sorted(b[0] for b in boxes)
    left, right = xs[0], xs[-1]
    by_y = sorted(boxes, key=lambda b: b[1])
    top, base = by_y[0], by_y[-1]
    side = lambda x: [b for b in sorted(boxes, key=lambda b: b[1]) if abs(b[0] - x) < 8]
    upper_right, lower_right = side(right)
    upper_left, lower_left = side(left)
    middle = [b for b in boxes if b not in (top, base) and abs(b[0] - left) >= 8
              and abs(b[0] - right) >= 8]
    check(len(middle) == 1, f"no single middle label among {boxes}")
    return [base, lower_right, middle[0], lower_left, upper_right, top, upper_left]


def count_dialog(s, pre, title, value, relative=None):
    """Types a value into the division dialog, sets its relative box, and takes it with OK."""
    dialog = pre.window(name=title, role="dialog")
    if relative is not None:
        box = s.find(dialog, "check box", "現在の分割数に加算(&R)")
        if s.has_state(box, s.atspi.STATE_CHECKED) != relative:
            s.click(box)
            wait_until("the relative box set",
                       lambda: s.has_state(box, s.atspi.STATE_CHECKED) == relative)
    field = s.find(dialog, "text", "分割ﾚﾍﾞﾙ" if title == "分割レベル設定" else "分割数")
    s.replace_text(field, str(value))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dialog))


def labels_now(s, area, colour, count):
    return wait_until(f"{count} {'selected' if colour == RED else 'plain'} labels",
                      lambda: (lambda b: b if len(b) == count else None)(
                          label_boxes(s, area, colour)))


def scenario(s):
    pre, frame, model = s.pre_on_geometry()

    # The division window, maximised so that its labels stand apart.
    s.menu(frame, MAKE, "調整(&C)")
    area = s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    labels = named_labels(labels_now(s, area, BLUE, 7))
    s.screenshot("divisions-at-the-start")

    # The overall level: the lengths give 8 divisions to the long sides, 4 to the short ones.
    s.menu(frame, DIVISIONS, "全体分割レベル(&L)...")
    count_dialog(s, pre, "分割レベル設定", 0)

    # The base by a click, its count by the window's menu and the dialog (absolute 6).
    s.click_at(*labels[0])
    labels_now(s, area, RED, 1)
    s.menu(frame, DIVISIONS, "分割数設定(&N)...")
    count_dialog(s, pre, "分割数設定", 6, relative=False)

    # The two right-hand labels by a rubber band, one division fewer (relative -1).
    x = labels[1][0]
    kxaccept.held_drag(s, (x - 25, labels[1][1] + 25), (x + 25, labels[4][1] - 25))
    labels_now(s, area, RED, 2)
    s.menu(frame, DIVISIONS, "分割数設定(&N)...")
    count_dialog(s, pre, "分割数設定", -1, relative=True)

    # The middle by a double click, absolute 6.
    s.click_at(*labels[2])
    labels_now(s, area, RED, 1)
    gen = s.atspi.Registry.generateMouseEvent
    gen(*labels[2], "b1d")
    count_dialog(s, pre, "分割数設定", 6, relative=False)
    s.screenshot("divisions-set")

    # Generation, then the decision at optimisation level 2.
    s.menu(frame, MAKE, "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.screenshot("generated-mesh")
    s.click(decide)
    s.find(frame, "push button", "戻る")  # the cancel button's text once the mesh is decided
    s.escape_from_generation(frame)

    # The confirmation window: the mesh, then its outlines shrunk.
    s.menu(frame, MAKE, "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    s.screenshot("confirmation-mesh")
    s.click(s.find(frame, BUTTONS, "シュリンク"))
    s.screenshot("confirmation-shrunk")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation window hidden", lambda: not s.showing(conf))

    # The mesh view's three forms, and the export of the last.
    s.menu(frame, "ファイル(&F)", "他ｿﾙﾊﾞｰ用に出力(&E)...")
    forms = s.find(frame, "combo box")  # named by the form it shows
    s.click(s.find(frame, BUTTONS, "要素"))
    s.screenshot("mesh-view-generated")
    for name in ("定歪み三角形のみ", "定歪み四角形三角形"):
        s.click(forms)
        item = wait_until(f"the form {name}", lambda: next(
            (i for i in s.find_all(pre.app(), ("list item", "menu item"), name)), None))
        s.click(item)
        wait_until(f"the form {name} chosen", lambda: kxaccept.plain(forms.name) == name)
        s.screenshot("mesh-view-" + ("triangles" if "三角形のみ" in name else "quads"))
    exported = s.path("mesh.txt")
    s.click(s.find(frame, "push button", "出力"))
    s.file_dialog(pre, exported)
    s.wait_for_file(exported)
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the mesh view gone", lambda: s.find_all(frame, "menu bar"))

    # Saved, analysed, and the results in Post.
    saved_before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=saved_before)
    kxaccept.analyse_into_post(s, pre, frame, "excavation_geometry.pmxl")
    s.screenshot("post")
    dump = kxaccept.run_tool("postdump", model)
    check("steps analysed: 1" in dump, f"the model holds no results:\n{dump[:600]}")
    counts = re.search(r"counts: (\d+) nodes, (\d+) elements", dump)
    check(counts and int(counts.group(2)) > 2,
          f"the results are not of the mesh made here: {counts and counts.group(0)}")


kxaccept.main(scenario)
