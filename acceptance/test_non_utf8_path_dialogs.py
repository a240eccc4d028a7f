#!/usr/bin/python3
# A model under a folder and with a name whose bytes are not UTF-8 (Shift_JIS: "ダム"/"堤体.pmxl")
# is opened in pre and in Post through File→Open: its path typed into the dialog as the programs
# show it, and its folder's and its own rows, which the dialog lists readably, clicked. pre saves
# it back under its own bytes; both open it again from the File menu's recent files, which show
# it readably, marked as read from CP932 so that it cannot pass for a UTF-8 name.
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until

FOLDER = b"\x83\x5f\x83\x80"  # ダム
NAME = b"\x92\xe7\x91\xcc.pmxl"  # 堤体.pmxl


def alerts(program):
    return [w for w in program.windows() if w.getRoleName() == "alert"]


def type_path(s, program, path):
    """Types `path` into the shown file dialog's name field and accepts it with Return. A
    character outside the keyboard map is typed alone: the synthesised keys of two such
    characters in a row share one key code and the second would come out as the first."""
    dlg = program.window(role="dialog")
    field = wait_until("the file name field", lambda: next(
        (t for t in s.find_all(dlg, "text") if t.getState().contains(
            s.atspi.STATE_EDITABLE) and s.extents(t)[2] > 0), None))
    s.click(field)
    typed = ""
    for part in re.findall(r"[\x00-\x7f]+|[^\x00-\x7f]", path):
        s.type_text(part)
        typed += part
        wait_until(f"{typed!r} in the name field", lambda: s.text_of(field) == typed)
    s.screenshot("typed-into-" + program.name)
    s.key("Return")
    wait_until("the file dialog to close", lambda: not s.showing(dlg))


# The roles a row of the Open dialog's file list may carry.
ROW_ROLES = ("table cell", "tree item", "list item")


def click_rows(s, program, folder, rows, shot):
    """In the shown Open dialog, `folder` typed into the name field and entered with Return, then
    each of `rows` clicked as a person does: a folder's row twice, which enters it, the last
    once; then the Open button."""
    dlg = program.window(role="dialog")
    field = wait_until("the file name field", lambda: next(
        (t for t in s.find_all(dlg, "text") if t.getState().contains(
            s.atspi.STATE_EDITABLE) and s.extents(t)[2] > 0), None))
    s.click(field)
    s.type_text(folder)
    wait_until("the typed folder", lambda: s.text_of(field) == folder)
    s.key("Return")
    wait_until("the folder entered", lambda: s.text_of(field) == "")
    for i, name in enumerate(rows):
        row = wait_until(f"the row {name!r} listed", lambda: next(
            iter(s.find_all(dlg, ROW_ROLES, name)), None))
        s.screenshot(f"{shot}-row-{i + 1}")
        x, y = s.centre(row)
        if i + 1 < len(rows):
            s.double_click_at(x, y)
        else:
            s.click_at(x, y)
    wait_until("the clicked row in the name field", lambda: s.text_of(field) == rows[-1])
    s.click(s.find(dlg, "push button", "開く(&O)"))
    wait_until("the file dialog to close", lambda: not s.showing(dlg))


def open_by_rows(s, program, frame, rows, opened, shot):
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    click_rows(s, program, s.work, rows, shot)
    wait_until("the model opened", lambda: opened(frame.name) or alerts(program))
    check(not alerts(program), "the program showed a message box instead of the model")


def open_through_dialog(s, program, frame, readable, opened):
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    type_path(s, program, readable)
    wait_until("the model opened", lambda: opened(frame.name) or alerts(program))
    check(not alerts(program), "the program showed a message box instead of the model")


def reopen_from_recent_files(s, program, frame, listed, opened, shot):
    item = re.compile("^&?1 " + re.escape(listed) + "$")
    s.menu(frame, "ファイル(&F)")
    wait_until("the recent file in the File menu",
               lambda: s._popup_item(frame, item))
    s.screenshot(shot)
    s.click(s._popup_item(frame, item))
    wait_until("the model opened again", lambda: opened(frame.name) or alerts(program))
    check(not alerts(program), "the program showed a message box instead of the model")


def scenario(s):
    solved = s.solved_example("square_mesh.pmxl")
    folder = os.path.join(os.fsencode(s.work), FOLDER)
    os.makedirs(folder)
    shutil.copy(solved, os.path.join(folder, NAME))
    readable = os.path.join(s.work, "ダム\\(CP932)", "堤体.pmxl\\(CP932)")

    def pre_opened(title):
        return title.startswith("堤体\\(CP932) -")

    pre = s.start("pre")
    frame = pre.window(role="frame")
    open_through_dialog(s, pre, frame, readable, pre_opened)
    s.screenshot("pre-opened-through-the-dialog")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    w, h, rgb = s.pixels(s.extents(area))
    check(len(set(rgb[i:i + 3] for i in range(0, len(rgb), 3))) > 2,
          "the drawing area shows nothing of the model")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # Listed in the dialog, clicked, opened and saved back under its own bytes.
    model = os.path.join(folder, NAME)
    pre = s.start("pre")
    frame = pre.window(role="frame")
    open_by_rows(s, pre, frame, ["ダム\\(CP932)", "堤体.pmxl\\(CP932)"], pre_opened, "pre-open-dialog")
    s.screenshot("pre-opened-by-its-rows")
    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    shown = [n for n in os.listdir(folder) if not n.startswith(b".")]  # the model's lock aside
    check("ダム".encode() not in os.listdir(os.fsencode(s.work)) and shown == [NAME],
          f"the save wrote elsewhere: {shown!r}")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    pre = s.start("pre")
    frame = pre.window(role="frame")
    check(not pre_opened(frame.name), f"a new pre already names the model: {frame.name!r}")
    # pre's recent item names the model without its extension, Post's with it.
    listed = os.path.join(s.work, "ダム\\(CP932)", "堤体\\(CP932)")
    reopen_from_recent_files(s, pre, frame, listed, pre_opened, "pre-recent-files")
    s.screenshot("pre-reopened")
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    def post_opened(title):
        return title.startswith(readable + " -")

    post = s.start("Post")
    post_frame = post.window(role="frame")
    open_through_dialog(s, post, post_frame, readable, post_opened)
    s.screenshot("post-opened-through-the-dialog")
    s.menu(post_frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    post = s.start("Post")
    post_frame = post.window(role="frame")
    open_by_rows(s, post, post_frame, ["ダム\\(CP932)", "堤体.pmxl\\(CP932)"], post_opened, "post-open-dialog")
    s.screenshot("post-opened-by-its-rows")
    s.menu(post_frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    post = s.start("Post")
    post_frame = post.window(role="frame")
    reopen_from_recent_files(s, post, post_frame, readable, post_opened, "post-recent-files")
    s.screenshot("post-reopened")
    post.check_running()


kxaccept.main(scenario)
