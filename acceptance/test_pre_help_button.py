#!/usr/bin/python3
# pre's main tool bar ends with the help button, right of 全体図, with its own picture and the tip
# ヘルプ. Clicked, it opens the support site in the browser as F1's item of the ヘルプ menu does (a
# stand-in browser on PATH notes the address it was given).
import os
import stat

import kxaccept
from kxaccept import check, wait_until

SITE = "https://support.example.org/pre"

BROWSER = """#!/bin/sh
printf '%s\\n' "$@" > "$0.args.part" && mv "$0.args.part" "$0.args"
"""


def stand_in_browser(s):
    folder = s.path("browser")
    os.makedirs(folder)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as f:
        f.write(BROWSER)
    os.chmod(path, stat.S_IRWXU)
    return folder, path


def opened(path):
    if not os.path.exists(path + ".args"):
        return None
    with open(path + ".args") as f:
        return f.read().split()


def scenario(s):
    folder, browser = stand_in_browser(s)
    env = {"PATH": folder + os.pathsep + os.environ.get("PATH", ""), "KX_SUPPORT_SITE": SITE}
    pre = s.start("pre", env=env)
    frame = pre.window(role="frame")
    overview = s.find(frame, "check box", "全体図(O)")
    help_button = s.find(frame, "push button", "ヘルプ")
    ox, oy, ow, oh = s.extents(overview)
    hx, hy, hw, hh = s.extents(help_button)
    check(hx >= ox + ow and abs(hy - oy) < oh, "the help button is not right of 全体図 on the bar")
    s.screenshot("tool-bar")

    s.menu(frame, "ヘルプ(&H)", "サポートサイト表示(&S)")
    check(wait_until("F1's address in the browser", lambda: opened(browser)) == [SITE],
          "F1's item did not open the support site")
    os.remove(browser + ".args")
    s.click(help_button)
    check(wait_until("the button's address in the browser", lambda: opened(browser)) == [SITE],
          "the help button did not open the support site")
    pre.check_running()


kxaccept.main(scenario)
