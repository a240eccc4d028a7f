#!/usr/bin/python3
# ｷｬﾝｾﾙ on the generation screen of a model whose file holds a decided mesh (the excavation's
# ground, meshed, decided and saved), generated again without a division change: the model is
# left without a mesh and says so everywhere. The status bar counts 0 elements, 解析開始 waits for a new mesh, the title
# carries (更新), 上書き保存 writes no elements and no key point keeps a node number, 終了 asks
# whether to save, and the model opened again in a new pre has no mesh. Evidence: the status bar,
# the title, the analysis menu, the saved file's dump and the question at the close.
import re

import kxaccept
from kxaccept import check, wait_until

SAVE = ("ファイル(&F)", "上書き保存(&S)")
MARK = "(更新)"


def open_model(s, model):
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation_geometry -" in frame.name)
    return pre, frame


def generate(s, frame):
    s.menu(frame, "作成(&C)", "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    return decide


def leave_generation(s, frame, button):
    s.click(s.find(frame, "push button", button))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))


def quit_pre(s, pre, frame):
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")


def node_numbers(dump):
    """The node numbers the key points of a dump name."""
    return [int(n) for n in re.findall(r"^\s*key point \d+: node (\d+)", dump, re.M)]


def scenario(s):
    # The excavation's ground meshed, decided and saved; pre started again on it.
    pre, frame, model = s.pre_on_geometry()
    s.click(generate(s, frame))
    leave_generation(s, frame, "戻る")
    s.menu(frame, *SAVE)
    wait_until("the title no longer marked", lambda: MARK not in frame.name)
    quit_pre(s, pre, frame)
    before = kxaccept.run_tool("pmxldump", model)
    elements = kxaccept.elements_in(before)
    check(elements > 0 and any(node_numbers(before)), "the saved model holds no mesh")
    pre, frame = open_model(s, model)
    kxaccept.wait_elements(s, frame, elements)
    check(MARK not in frame.name, f"the opened model is marked changed: {frame.name}")

    # 作成 → 生成 with the divisions as they are, then ｷｬﾝｾﾙ.
    generate(s, frame)
    s.screenshot("generated")
    leave_generation(s, frame, "ｷｬﾝｾﾙ")
    kxaccept.wait_elements(s, frame, 0)
    wait_until("the title marked changed", lambda: MARK in frame.name)
    s.screenshot("cancelled")
    check(not kxaccept.analysis_enabled(s, frame), "解析開始 stays enabled without a mesh")

    # 終了 asks whether to save the changed model; Cancel stays.
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    said = s.answer_box(pre, "キャンセル", text=re.compile("データが変更されています"))
    check("現在のデータを保存して終了しますか" in said, f"終了 asked {said!r}")
    pre.check_running("the close was cancelled")

    # 上書き保存 writes the model without its mesh.
    s.menu(frame, *SAVE)
    wait_until("the title no longer marked", lambda: MARK not in frame.name)
    dump = kxaccept.run_tool("pmxldump", model)
    check(kxaccept.elements_in(dump) == 0, "the saved model still holds the old mesh")
    numbers = node_numbers(dump)
    check(numbers and not any(numbers), f"key points keep node numbers in the file: {numbers}")
    quit_pre(s, pre, frame)

    # Opened again, the model has no mesh.
    pre, frame = open_model(s, model)
    kxaccept.wait_elements(s, frame, 0)
    s.screenshot("reopened")
    check(not kxaccept.analysis_enabled(s, frame), "the reopened model can be analysed")
    pre.check_running()


kxaccept.main(scenario)
