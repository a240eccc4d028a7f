#!/usr/bin/python3
# pre's page layout puts its two tool bars on the main window: the tools docked at the right
# edge, the object commands at the left, their buttons pictures with their words as names. The
# tools bar dragged by its handle to the window's foot stays there, and the object bar dragged
# off the window onto the page floats there, when the layout is left and entered again, and when
# pre is started anew.
import os

import kxaccept
from kxaccept import check, wait_until


def bars(s, frame):
    # A floating bar is a window of the program's own, beside the frame.
    program = frame.parent or frame
    return (s.find(program, "tool bar", "ツール"), s.find(program, "tool bar", "オブジェクト"))


def describe(s, frame, canvas):
    tools, objects = bars(s, frame)
    return s.extents(frame), s.extents(tools), s.extents(objects), s.extents(canvas)


def at_the_foot(s, frame, canvas):
    """The tools bar lies along the window's foot, under the page: wider than high and below
    the middle of the window."""
    (fx, fy, fw, fh), (tx, ty, tw, th), _, _ = describe(s, frame, canvas)
    return tw > th and ty > fy + fh // 2


def floating_over_the_page(s, frame, canvas):
    """The object bar lies over the page, away from the window's left edge: it floats."""
    (fx, fy, fw, fh), _, (ox, oy, ow, oh), (cx, cy, cw, ch) = describe(s, frame, canvas)
    return ox > fx + fw // 4 and ox + ow < fx + fw - fw // 4


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    (fx, fy, fw, fh), (tx, ty, tw, th), (ox, oy, ow, oh), (cx, cy, cw, ch) = describe(
        s, frame, canvas)
    print(f"frame {fx, fy, fw, fh}; tools {tx, ty, tw, th}; objects {ox, oy, ow, oh}")
    # Entered for the first time: the tools upright at the right edge, the object commands
    # upright at the left edge, the page between them.
    check(th > tw and tx + tw >= fx + fw - 12, f"the tools bar is not at the right edge: {tx, tw}")
    check(oh > ow and ox <= fx + 12, f"the object bar is not at the left edge: {ox, ow}")
    check(ox + ow <= cx and tx >= ox + ow, "the page is not between the bars")
    s.find(frame, "push button", "複写")  # an object command, on the object bar
    print(f"entered: {s.screenshot('entered')}")

    # The tools bar dragged by its handle (its top end) down to the foot of the page area.
    status = min(s.extents(b)[1] for b in s.find_all(frame, "status bar"))
    kxaccept.held_drag(s, (tx + tw // 2, ty + 4), (fx + fw // 2, status - 4))
    wait_until("the tools bar docked at the foot", lambda: at_the_foot(s, frame, canvas))
    # The object bar dragged by its handle (its top end) off the window's edge onto the page.
    _, _, (ox, oy, ow, oh), (cx, cy, cw, ch) = describe(s, frame, canvas)
    kxaccept.held_drag(s, (ox + ow // 2, oy + 4), (fx + fw // 2, fy + fh // 3))
    wait_until("the object bar floating over the page",
               lambda: floating_over_the_page(s, frame, canvas))
    floated = describe(s, frame, canvas)[2]
    print(f"moved: {s.screenshot('moved')} (object bar floating at {floated})")

    # Left and entered again.
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    check(not s.find_all(frame, "tool bar", "ツール"), "the tools bar stays after the layout")
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    canvas = s.find(frame, name="用紙")
    wait_until("the tools bar at the foot again", lambda: at_the_foot(s, frame, canvas))
    wait_until("the object bar floating where it was",
               lambda: describe(s, frame, canvas)[2] == floated)
    print(f"entered again: {s.screenshot('entered-again')}")

    # Ended and started anew.
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    wait_until("the tools bar at the foot after a new start",
               lambda: at_the_foot(s, frame, canvas))
    wait_until("the object bar floating where it was after a new start",
               lambda: describe(s, frame, canvas)[2] == floated)
    (fx, fy, fw, fh), (tx, ty, tw, th), (ox, oy, ow, oh), _ = describe(s, frame, canvas)
    print(f"new start: frame {fx, fy, fw, fh}; tools {tx, ty, tw, th}; objects {ox, oy, ow, oh}")
    print(f"started anew: {s.screenshot('started-anew')}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")


kxaccept.main(scenario)
