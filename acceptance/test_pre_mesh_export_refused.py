#!/usr/bin/python3
# The mesh export for other solvers as a user meets a refused file: while pre writes, the status
# bar says "メッシュファイルを作成中…", and a file that cannot be made there is told in a box
# captioned "エラー" that names the path, with that prompt still standing; after OK the mesh
# view's own prompt comes back and no file was made.
import os

import kxaccept
from kxaccept import check, wait_until

WRITING = "メッシュファイルを作成中…"
IDLE = "他ｿﾙﾊﾞｰ用にﾒｯｼｭﾃﾞｰﾀﾌｧｲﾙを作成"


def labels(s, frame):
    return [l.name for l in s.find_all(frame, "label")]


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()
    s.menu(frame, "作成(&C)", "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.click(decide)
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))

    s.menu(frame, "ファイル(&F)", "他ｿﾙﾊﾞｰ用に出力(&E)...")
    wait_until("the mesh view's prompt", lambda: IDLE in labels(s, frame))
    s.click(s.find(frame, "push button", "出力"))
    # A folder nobody may make files in, even the super-user, and small for the dialog to list.
    target = "/sys/kx-mesh.txt"
    s.file_dialog(pre, target)
    box = pre.window(name="エラー", role=("alert", "dialog"))
    said = " / ".join(s.text_of(l) or "" for l in s.find_all(box, "label"))
    check(target in said, f"the box does not name the file: {said!r}")
    wait_until("the writing prompt while the box stands", lambda: WRITING in labels(s, frame))
    s.screenshot("export-refused")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    wait_until("the mesh view's prompt again", lambda: IDLE in labels(s, frame))
    check(not os.path.exists(target), "a file was made in /sys")
    pre.check_running()


kxaccept.main(scenario)
