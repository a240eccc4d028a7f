#!/usr/bin/python3
# Undo where pre cannot make a folder of its own for the snapshots: its temporary folder and its
# working folder on a read-only file system (a read-only bind of one folder in a mount namespace
# of pre's own, which holds for the superuser too). With undo switched on (every step, a snapshot
# a second), the first change tells the user once that undo is off for this run; later changes
# say nothing more, the undo item stays disabled, and nothing appears in that folder, not even
# under a snapshot's fixed name. The model itself is saved as usual.
import os
import re
import shutil
import subprocess
import time

import kxaccept
from kxaccept import check, wait_until

TOLD = ("一時フォルダにUNDO用のフォルダを作成できないため、今回はUNDO機能を使用できません。\n"
        "一時フォルダの設定と空き容量を確認してください。")
UNDO = "元に戻す(&U)"


def switch_undo_on(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "編集(&E)", "UNDO機能の設定(&U)...")
    dlg = pre.window(role="dialog")
    s.click(s.find(dlg, "radio button", "全てのステップで UNDO を使用する(&A)"))
    s.replace_text(s.find(dlg, "text", "更新の情報を"), "1")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the dialog closed", lambda: not s.showing(dlg))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")


def undo_item(s, frame):
    """The undo item as the opened Edit menu shows it."""
    s.click(s.find(s.find(frame, "menu bar"), kxaccept.MENU_ROLES, "編集(&E)"))
    item = wait_until("the undo item shown", lambda: s._popup_item_any(frame, UNDO))
    enabled = s.has_state(item, s.atspi.STATE_ENABLED)
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, UNDO) is None)
    return enabled


def no_box_for(pre, seconds):
    """No message box while the snapshot timer (one second) ticks `seconds` times over."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        pre.check_running()
        check(not [w for w in pre.windows() if w.getRoleName() in ("alert", "dialog")],
              "a second box after a later change")


def scenario(s):
    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        print("left out: no right to make a mount namespace for the read-only folder")
        return
    switch_undo_on(s)

    folder = s.path("readonly-tmp")
    os.makedirs(folder)
    model = s.path("square.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    pre = kxaccept.ReadOnlyFolderProgram(s, "pre", folder, [model], cwd=folder,
                                         env={"TMPDIR": folder})
    s.programs.append(pre)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "square -" in frame.name)

    # The first change: told once, at the snapshot that cannot be taken.
    kxaccept.add_segment(s, frame, ((31, 19), (43, 17)))
    box = pre.window(role="alert")
    label = s.find(box, "label", re.compile("UNDO用のフォルダを作成できない"))
    kxaccept.check_text_drawn(s, label, "told")
    check(s.text_of(label) == TOLD, f"the box says {s.text_of(label)!r}")
    check(box.name == "エラー", f"the box's caption is {box.name!r}")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box closed", lambda: not s.showing(box))
    check(not undo_item(s, frame), "undo is offered without a snapshot folder")

    # A later change says nothing and gives nothing to undo.
    kxaccept.add_segment(s, frame, ((31, 40), (43, 38)))
    no_box_for(pre, 3)
    check(not undo_item(s, frame), "undo is offered after the second change")
    s.screenshot("after-second-change")
    check(os.listdir(folder) == [], f"written into the read-only folder: {os.listdir(folder)}")

    # The model is saved as always, both segments in it.
    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    dump = kxaccept.run_tool("pmxldump", model)
    segments = kxaccept.step_count(dump, 1, "Segment")
    original = kxaccept.step_count(kxaccept.run_tool(
        "pmxldump", os.path.join(s.examples(), "square.pmxl")), 1, "Segment")
    check(segments == original + 2, f"{segments} segments saved, {original + 2} drawn")
    pre.check_running()


kxaccept.main(scenario)
