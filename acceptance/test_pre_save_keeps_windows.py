#!/usr/bin/python3
# 上書き保存 (Ctrl+S) writes the model and leaves the windows as the user left them: the drawing
# mode chosen in the drawing-mode sheet (drawing from a guide line), the segment tool chosen in the
# drawing window and an end point picked in the restraint window are all still there after the
# save.
# Evidence: the saved file's time, the sheet's radio button, the tool button's state, the pixels
# of the restraint window before and after, screenshots.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)
CTRL, S = 37, 39  # keycodes of the X server's keyboard
GUIDED = "線基準使用モード (&J)"


def drawing_modes(s, pre, frame):
    s.menu(frame, "設定(&S)", "作図モード設定(&Q)...")
    sheet = pre.window(name="作図モード設定", role="dialog")
    s.click(s.find(sheet, "page tab", "線分入力"))
    return sheet, s.find(sheet, "radio button", GUIDED)


def close(s, sheet, button):
    s.click(s.find(sheet, "push button", button))
    wait_until("the sheet to close", lambda: not s.showing(sheet))


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)

    sheet, guided = drawing_modes(s, pre, frame)
    s.click(guided)
    wait_until("the guide-line mode chosen", lambda: s.has_state(guided, s.atspi.STATE_CHECKED))
    close(s, sheet, "OK")
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))

    restraints = kxaccept.StepView(s, pre, frame, "境界(&P)", "拘束指定", RANGE)
    restraints.pick(5.0, 0.0)
    picked = s.pixels(restraints.box)
    s.screenshot("picked")

    written = os.path.getmtime(model)
    reg = s.atspi.Registry
    reg.generateKeyboardEvent(CTRL, None, s.atspi.KEY_PRESS)
    reg.generateKeyboardEvent(S, None, s.atspi.KEY_PRESSRELEASE)
    reg.generateKeyboardEvent(CTRL, None, s.atspi.KEY_RELEASE)
    s.wait_for_file(model, newer_than=written)
    s.screenshot("saved")

    s.menu(frame, "作成(&C)", "作図(&D)")
    tool = s.tool_button(frame, "線分")
    check(s.has_state(tool, s.atspi.STATE_CHECKED), "the save ended the segment tool")
    sheet, guided = drawing_modes(s, pre, frame)
    s.screenshot("modes-after-save")
    check(s.has_state(guided, s.atspi.STATE_CHECKED),
          "the save put the line input back to the ordinary mode")
    close(s, sheet, "OK")

    s.menu(frame, "作成(&C)", "境界(&P)")
    wait_until("the restraint window as it was, its end point picked",
               lambda: s.pixels(restraints.box) == picked, timeout=20)
    s.screenshot("pick-after-save")
    check("(更新)" not in frame.name, f"the title after the save reads {frame.name!r}")
    pre.check_running()


kxaccept.main(scenario)
