#!/usr/bin/python3
# A line drawn in pre's drawing window, chosen with the range tool and divided with wires through
# the division dialog: a wire length left as a lone minus sign (no number) keeps the dialog open,
# the preview shows the wires, OK makes them. The saved file holds the line in four pieces and
# five wires, and it opens again to the same model.
import kxaccept
from kxaccept import check, wait_until


def choose(s, frame, name):
    tool = s.tool_button(frame, name)
    wait_until(f"the tool {name} enabled", lambda: s.has_state(tool, s.atspi.STATE_ENABLED))
    s.click(tool)
    return tool


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    x, y, w, h = s.extents(area)
    left, right = (x + w // 5, y + h // 2), (x + w * 3 // 5, y + h // 2)

    tool = choose(s, frame, "線分")
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    s.click_at(*left)
    s.click_at(*right)
    s.key("Escape")

    choose(s, frame, "範囲選択")
    s.click_at((left[0] + right[0]) // 2, left[1])
    divide = choose(s, frame, "等分/ワイヤー設置")
    dlg = pre.window(name="等分割/ワイヤー", role="dialog")
    s.replace_text(s.find(dlg, "text", "ワイヤー本数(&V)"), "5")
    wire = s.find(dlg, "text", "ワイヤー長(&H)")
    s.replace_text(wire, "-")
    s.click(s.find(dlg, "push button", "ﾌﾟﾚﾋﾞｭｰ(&P)"))
    # The box names the field and what is wrong with it.
    s.answer_box(pre, "OK", "ワイヤー長: 数値を入力してください。", role="alert")
    check(s.showing(dlg), "the division dialog closed on a wire length that is no number")
    s.replace_text(wire, "10")
    s.click(s.find(dlg, "push button", "ﾌﾟﾚﾋﾞｭｰ(&P)"))
    ok = wait_until("the OK button after the preview",
                    lambda: s.find(dlg, "push button", "OK", timeout=1))
    s.screenshot("wires-previewed")
    s.click(ok)
    wait_until("the division dialog to close", lambda: not s.showing(dlg))
    s.screenshot("divided-with-wires")
    check(not s.has_state(divide, s.atspi.STATE_CHECKED), "the division command stayed current")

    saved = s.path("wires.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    ends = kxaccept.step_segment_ends(dump, 1)
    # Two ends, three division points, five wire ends; four pieces of the line, five wires.
    check(len(keys) == 10, f"{len(keys)} key points saved, not 10")
    check(len(ends) == 9, f"{len(ends)} segments saved, not 9")
    line_y = keys[0][1]
    wires = [(a, b) for a, b in ends if keys[a - 1][1] != keys[b - 1][1]]
    check(len(wires) == 5, f"{len(wires)} wires saved, not 5")
    # Drawn left to right, the wires stand on the right of the line: below it.
    check(all(min(keys[a - 1][1], keys[b - 1][1]) < line_y for a, b in wires),
          "a wire does not stand below the line")

    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(pre, saved)
    wait_until("the model in pre's title", lambda: "wires -" in frame.name)
    again = s.path("again.pmxl")
    s.save_model_as(pre, frame, again)
    a = kxaccept.model_part(dump)
    b = kxaccept.model_part(kxaccept.run_tool("pmxldump", again))
    check(a == b, "the reopened wires save differently:\n" + kxaccept.first_difference(a, b))
    pre.check_running()


kxaccept.main(scenario)
