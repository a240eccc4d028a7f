#!/usr/bin/python3
# Post's mail command from the File menu. With a mail program set (stand-ins on PATH: one that
# names the mailto handler, and one that notes its arguments and stays until it is let go, as a
# mail program stays until its message is sent) it gets the model attached, and Post goes on
# answering the user meanwhile. Without one, the command is disabled.
import os
import stat

import kxaccept
from kxaccept import check, wait_until

MAILER = """#!/bin/sh
PATH=/usr/bin:/bin
printf '%s\\n' "$@" > "$0.args.part" && mv "$0.args.part" "$0.args"
i=0
while [ ! -e "$0.release" ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i + 1)); done
echo ended > "$0.ended"
"""


def stand_in_mailer(s):
    folder = s.path("mailer")
    os.makedirs(folder)
    handler = os.path.join(folder, "xdg-mime")
    with open(handler, "w") as f:
        f.write("#!/bin/sh\necho mailer.desktop\n")
    os.chmod(handler, stat.S_IRWXU)
    path = os.path.join(folder, "xdg-email")
    with open(path, "w") as f:
        f.write(MAILER)
    os.chmod(path, stat.S_IRWXU)
    return folder, path


def mail_from_menu(s, post):
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    s.menu(frame, "ファイル(&F)", "メール送信(&M)...")
    return frame


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    folder, mailer = stand_in_mailer(s)

    post = s.start("Post", model, env={"PATH": f"{folder}:/usr/bin:/bin"})
    frame = mail_from_menu(s, post)
    s.wait_for_file(mailer + ".args")
    with open(mailer + ".args") as f:
        args = f.read().splitlines()
    check(args == ["--attach", os.path.realpath(model)],
          f"the mail program was given {args}, not the model to attach")
    # The mail program still runs; Post answers: a result window opens from the View menu.
    s.menu(frame, "表示(&V)", "ｺﾝﾀｰ(&C)")
    contour = s.find(frame, name="ｺﾝﾀｰ", role=kxaccept.DRAWING_ROLES)
    wait_until("the contour window at a usable size", lambda: s.extents(contour)[3] >= 150)
    check(not os.path.exists(mailer + ".ended"), "the mail program ended before it was let go")
    s.screenshot("mailing")
    open(mailer + ".release", "w").close()
    s.wait_for_file(mailer + ".ended")
    post.check_running()
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    # No mail program anywhere on PATH.
    nowhere = s.path("no-mailer")
    os.makedirs(nowhere)
    post = s.start("Post", model, env={"PATH": nowhere})
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    item = s.menu_item(frame, "ファイル(&F)", "メール送信(&M)...")
    wait_until("the mail command disabled",
               lambda: not s.has_state(item, s.atspi.STATE_ENABLED))
    s.screenshot("no-mailer")
    post.check_running()


kxaccept.main(scenario)
