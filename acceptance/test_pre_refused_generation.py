#!/usr/bin/python3
# A generation refused for too many divisions: after the box's OK the division window is the
# active one again, the frame's title still names it and its menu stays in the menu bar, and
# 作成→調整 keeps the division window (not the drawing window).
import re

import kxaccept
from kxaccept import check, wait_until

MAKE = "作成(&C)"
TITLE = "[調整指定]"


def level_dialog(s, pre, value):
    dialog = pre.window(name="分割レベル設定", role="dialog")
    s.replace_text(s.find(dialog, "text", "分割ﾚﾍﾞﾙ"), str(value))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the dialog to close", lambda: not s.showing(dialog))


def division_window_active(s, frame, divisions):
    return TITLE in frame.name and s.showing(divisions)


def scenario(s):
    # 8 x 8 regions: more nodes than a generation may make.
    model = s.path("grid.pmxl")
    kxaccept.run_tool("grid_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "grid -" in frame.name)
    s.menu(frame, MAKE, "調整(&C)")
    divisions = s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    wait_until("the division window named in the title",
               lambda: division_window_active(s, frame, divisions))
    # As a user who raised the overall level: every count one more.
    s.menu(frame, "分割(&V)", "全体分割レベル(&L)...")
    level_dialog(s, pre, 1)

    s.menu(frame, MAKE, "生成(&G)")
    said = s.answer_box(pre, "OK", text=re.compile("^総分割数が許容範囲を越えました"))
    check("総分割数が許容範囲を越えました" in said, f"the box said {said!r}")
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))
    wait_until("the division window active again",
               lambda: division_window_active(s, frame, divisions))
    s.screenshot("after-the-refusal")
    bar = s.find(frame, "menu bar")
    check(s.find_all(bar, kxaccept.MENU_ROLES, "分割(&V)"),
          "the division window's menu left the menu bar")

    # Asked for again, the division window stays; the drawing window does not come.
    s.menu(frame, MAKE, "調整(&C)")
    wait_until("the division window still active",
               lambda: division_window_active(s, frame, divisions))
    check("[作図]" not in frame.name, f"the drawing window came: {frame.name!r}")
    s.screenshot("divisions-asked-again")


kxaccept.main(scenario)
