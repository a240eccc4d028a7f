#!/usr/bin/python3
# The one file dialog of pre and Post, opening and saving, as a user meets it: names that would
# hide or rearrange their letters, or spell another name's bytes, are rows that read differently,
# and the title names the model the same way; a click on a column's header sorts by it,
# Backspace in the list goes up, "~" enters the home folder, a name typed without an extension
# opens the model file; Save As shows the same dialog in the folder of the model opened; Post
# opens and saves through it too. Mail is offered only where a mail program is set.
import os
import shutil

import kxaccept
from kxaccept import check, wait_until

ROW_ROLES = ("table cell", "tree item", "list item")

# The names on disk and how every window shows them.
NAMES = {
    b"car\rret.pmxl": "car\\x0Dret.pmxl",
    b"carret.pmxl": "carret.pmxl",
    "rlo\u202elmxp.pmxl".encode(): "rlo\\xE2\\x80\\xAElmxp.pmxl",
    b"\\xC0\\xFE.pmxl": "\\\\xC0\\\\xFE.pmxl",
    b"\xc0\xfe.pmxl": "\\xC0\\xFE.pmxl",
}


def enter(s, dlg, text):
    """`text` typed into the empty name field, then Return."""
    field = s.file_name_field(dlg)
    s.replace_text(field, text)
    s.key("Return")


def row_names(s, dlg):
    """The name column's rows from the top: the names the test knows, in their order."""
    known = set(NAMES.values()) | {"models", "sub", "homefile.pmxl", "saved.pmxl"}
    rows = [r for r in s.find_all(dlg, ROW_ROLES) if r.name in known and s.extents(r)[3] > 0]
    return [r.name for r in sorted(rows, key=lambda r: s.extents(r)[1])]


def listed(s, dlg, *names):
    return wait_until(f"{names!r} listed", lambda: all(n in row_names(s, dlg) for n in names))


def mail_enabled(s, frame, *path):
    return s.has_state(s.menu_item(frame, *path), s.atspi.STATE_ENABLED)


def scenario(s):
    solved = s.solved_example("square_mesh.pmxl")
    models = os.path.join(os.fsencode(s.work), b"models")
    os.makedirs(os.path.join(models, b"sub"))
    for name in NAMES:
        shutil.copy(solved, os.path.join(models, name))
    home = os.environ["HOME"]
    shutil.copy(solved, os.path.join(home, "homefile.pmxl"))

    # pre: Open lists every name distinctly; Backspace, "~" and the headers as a desktop's.
    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    dlg = pre.window(role="dialog")
    enter(s, dlg, os.path.join(s.work, "models"))
    listed(s, dlg, *NAMES.values())
    s.screenshot("pre-open-names-distinct")
    rows = row_names(s, dlg)
    check(rows[0] == "sub", f"the folder is not listed first: {rows!r}")
    files = rows[1:]
    check(len(set(files)) == len(NAMES), f"two names read alike: {files!r}")
    header = s.find(dlg, name="名前", role=("column header", "table column header"))
    s.click(header)
    wait_until("the names sorted downwards", lambda: row_names(s, dlg)[1:] == files[::-1])
    check(row_names(s, dlg)[0] == "sub", "the folder left the top when sorted")
    s.screenshot("pre-open-sorted-down")
    # Backspace in the list goes up.
    s.click(next(r for r in s.find_all(dlg, ROW_ROLES, "sub") if s.extents(r)[3] > 0))
    s.key("BackSpace")
    listed(s, dlg, "models")
    enter(s, dlg, "~")
    listed(s, dlg, "homefile.pmxl")
    s.screenshot("pre-open-home")
    # A name without its extension is the model file of that name.
    enter(s, dlg, os.path.join(s.work, "models", "car\\x0Dret"))
    wait_until("the model opened", lambda: frame.name.startswith("car\\x0Dret -"))
    s.screenshot("pre-title-shows-the-carriage-return")

    # No mail program is set on this desktop: nothing to mail with.
    check(not mail_enabled(s, frame, "ファイル(&F)", "送信(&D)..."),
          "pre offers mail without a mail program")

    # Save As: the same dialog, in the folder of the model opened.
    s.menu(frame, "ファイル(&F)", "名前を付けて保存(&A)...")
    dlg = pre.window(role="dialog")
    s.find(dlg, "push button", "保存(&S)")
    listed(s, dlg, "carret.pmxl", "sub")
    s.screenshot("pre-save-as")
    enter(s, dlg, "saved")
    saved = os.path.join(models, b"saved.pmxl")
    s.wait_for_file(saved)
    wait_until("the title names the saved model", lambda: frame.name.startswith("saved -"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")

    # Post: the same dialog opens and saves.
    post = s.start("Post")
    post_frame = post.window(role="frame")
    s.menu(post_frame, "ファイル(&F)", "開く(&O)...")
    dlg = post.window(role="dialog")
    listed(s, dlg, "models")
    enter(s, dlg, "models")
    listed(s, dlg, *NAMES.values())
    s.screenshot("post-open-names-distinct")
    enter(s, dlg, "\\\\xC0\\\\xFE.pmxl")
    shown = os.path.join(s.work, "models", "\\\\xC0\\\\xFE.pmxl")
    wait_until("Post opened the model", lambda: post_frame.name.startswith(shown + " -"))
    check(not mail_enabled(s, post_frame, "ファイル(&F)", "メール送信(&M)..."),
          "Post offers mail without a mail program")
    s.menu(post_frame, "ファイル(&F)", "印刷内容と作業状態の保存(&W)...")
    dlg = post.window(role="dialog")
    s.find(dlg, "push button", "保存(&S)")
    s.screenshot("post-save")
    enter(s, dlg, os.path.join(s.work, "models", "work"))
    s.wait_for_file(os.path.join(models, b"work.pmx"))
    s.menu(post_frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    # With a mail program set (stand-ins first on the PATH), both offer mail; pre hands it the
    # model.
    bin_dir = s.path("bin")
    os.makedirs(bin_dir)
    args = s.path("mail-args")
    with open(os.path.join(bin_dir, "xdg-mime"), "w") as f:
        f.write("#!/bin/sh\necho thunderbird.desktop\n")
    with open(os.path.join(bin_dir, "xdg-email"), "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{args}.part'; mv '{args}.part' '{args}'\n")
    for tool in ("xdg-mime", "xdg-email"):
        os.chmod(os.path.join(bin_dir, tool), 0o700)
    env = {"PATH": bin_dir + ":" + os.environ["PATH"]}
    model = os.path.join(s.work, "models", "carret.pmxl")
    pre = s.start("pre", model, env=env)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: frame.name.startswith("carret -"))
    s.menu_when_enabled(frame, "ファイル(&F)", "送信(&D)...")
    s.wait_for_file(args)
    with open(args) as f:
        check(f.read() == f"--attach\n{model}\n", "pre did not hand the model to the mailer")
    post = s.start("Post", model, env=env)
    post_frame = post.window(role="frame")
    wait_until("Post opened the model", lambda: post_frame.name.startswith(model + " -"))
    check(mail_enabled(s, post_frame, "ファイル(&F)", "メール送信(&M)..."),
          "Post does not offer mail with a mail program")
    pre.check_running()
    post.check_running()


kxaccept.main(scenario)
