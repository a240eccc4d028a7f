#!/usr/bin/python3
# The page layout's picture export in Post: a contour picture placed on the page, selected and
# written out as SVG by the object bar's button. A file already at the chosen name is replaced
# whole, so another hard-linked name of it keeps its old bytes. An export the folder refuses (a
# folder that cannot be written: read-only for a user, a read-only bind in Post's own mount
# namespace for root) says so: the "cannot export" line with the path, then the reason as the
# program words it, and no file appears.
import errno
import os
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

PICTURE = ((0.2, 0.12), (0.8, 0.45))
OLD_BYTES = b"the old picture\n"


def texts():
    """The library's string table by name (tab-separated id, name, text; "\\n" a line break)."""
    table = {}
    with open(os.path.join(kxaccept.SOURCE_DIR, "library", "resources", "library_strings.txt"),
              encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and not line.startswith("#"):
                table[parts[1]] = parts[2].replace("\\n", "\n")
    return table


T = texts()


def start_post(s, model, folder):
    """Post on the model with `folder` unwritable to it, and the error number a write into that
    folder meets."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return s.start("Post", model), errno.EACCES
    # Root writes into any folder whatever its mode: the folder is made a read-only file system
    # for Post alone.
    check(subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode == 0,
          "root without the right to make a mount namespace: no unwritable folder to export into")
    post = kxaccept.ReadOnlyFolderProgram(s, "Post", folder, [model])
    s.programs.append(post)
    return post, errno.EROFS


def export_to(s, post, button, path):
    """The export button clicked and `path` typed into its file dialog."""
    s.click(button)
    dlg = post.window(name=T["ExportPicture"], role="dialog")
    s.replace_text(s.file_name_field(dlg), path)
    s.key("Return")
    return dlg


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    out = s.path("pictures")
    shut = s.path("shut")
    os.makedirs(out)
    os.makedirs(shut)
    svg = os.path.join(out, "contour.svg")
    other = os.path.join(out, "other-name.svg")
    with open(svg, "wb") as f:
        f.write(OLD_BYTES)
    os.link(svg, other)

    post, refusal = start_post(s, model, shut)
    frame, canvas = kxaccept.post_page_layout(s, post, "excavation.pmxl")
    s.click(s.find(frame, "check box", "ｺﾝﾀｰ"))
    kxaccept.held_drag(s, kxaccept.page_point(s, canvas, *PICTURE[0]),
                       kxaccept.page_point(s, canvas, *PICTURE[1]))

    # The picture selected as a user does: the select tool, empty paper, then the picture.
    export = s.find(frame, "push button", T["ExportPictureMenu"])
    s.click(s.find(frame, "check box", T["SelectTool"]))
    s.click_at(*kxaccept.page_point(s, canvas, 0.85, 0.9))
    wait_until("nothing selected: no export",
               lambda: not s.has_state(export, s.atspi.STATE_ENABLED))
    s.click_at(*kxaccept.page_point(s, canvas, 0.5, 0.3))
    wait_until("the picture selected: export offered",
               lambda: s.has_state(export, s.atspi.STATE_ENABLED))

    # (a) Over a file with a second hard-linked name: the name chosen gets the picture, the
    # other name keeps what it held.
    dlg = export_to(s, post, export, svg)
    asked = s.answer_box(post, "はい(Y)", role="alert")
    check(svg in asked, f"the replace question does not name the file: {asked!r}")
    wait_until("the file dialog to close", lambda: not s.showing(dlg))

    def picture_written():
        with open(svg, "rb") as f:
            return b"<svg" in f.read()
    wait_until("the picture written to the chosen name", picture_written)
    with open(other, "rb") as f:
        kept = f.read()
    check(kept == OLD_BYTES, f"the other name of the replaced file now holds {kept[:60]!r}...")

    # (b) Into a folder that cannot be written: the box says it could not, then why.
    refused = os.path.join(shut, "contour.svg")
    dlg = export_to(s, post, export, refused)
    box = post.window(role=("alert", "dialog"), name=T["GridPrintOk"])
    first = T["ExportFailed"].replace("%1", refused)
    label = s.find(box, "label", re.compile(re.escape(first)))
    # The shot must show the box with its two lines whole and readable: the Japanese "cannot
    # export" line with the path, the reason in Japanese under it.
    kxaccept.check_text_drawn(s, label, "export-refused")
    said = s.text_of(label)
    reason = T[{errno.EACCES: "ReasonNoPermission", errno.EROFS: "ReasonReadOnlyFileSystem"}[
        refusal]]
    check(said.split("\n") == [first, reason],
          f"the box does not say the failure and then its reason {reason!r}: {said!r}")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))
    check(not os.listdir(shut), f"the refused export left {os.listdir(shut)!r}")

    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    post.stop()


kxaccept.main(scenario)
