#!/usr/bin/python3
# A value point laid before the mesh (the usual order): nothing to tell while there is no mesh,
# and when the mesh is generated a box says that the point lies between the nodes, so that the
# solver gets its value interpolated between them.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)
DIALOG = "分布荷重設定"
POINT = "分布荷重"
BETWEEN = "値点は要素の節点上にありません。"
MAKE = "作成(&C)"


def message_box(s, pre, text):
    for w in pre.windows():
        if w.getRoleName() in ("alert", "dialog") and any(
                text in s.text_of(l) for l in s.find_all(w, "label")):
            return w
    return None


def scenario(s):
    pre, frame, model = s.pre_on_geometry()
    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    loads.pick(5.0, 10.0)  # the ground's top
    s.menu(frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name=DIALOG, role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys", lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    s.click(s.find(dlg, "push button", "点追加(A)..."))
    point = pre.window(name=POINT, role="dialog")
    s.replace_text(s.find(point, "text", "L"), "0.33")
    s.replace_text(s.find(point, "text", "直交σn/y方向荷重"), "40")
    s.click(s.find(point, "push button", "OK"))
    wait_until("three rows", lambda: len(kxaccept.table_cells(table)) == 3)
    check(message_box(s, pre, BETWEEN) is None, "a between-nodes note without a mesh")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))

    s.menu(frame, MAKE, "生成(&G)")
    box = wait_until("the between-nodes note at generation", lambda: message_box(s, pre, BETWEEN))
    shot = s.screenshot("note-at-generation")
    print(f"the note over the generated mesh: {shot}")
    s.click(s.find(box, "push button", "OK"))
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh shown, to be decided", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    pre.check_running()


kxaccept.main(scenario)
