#!/usr/bin/python3
# pre's page layout printed to a PDF whose name another user's link holds in a shared folder
# (sticky, writable by all): the print dialog says that another user holds the name and stays
# open; the file the link names is never made, the link stays; a name of the user's own is then
# printed. Only the superuser can make another user's link: otherwise skipped, and the unit tests
# stand for it.
import os
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until

OTHER_USER = 60118


def scenario(s):
    if os.geteuid() != 0:
        print("skipped: only the superuser can give a link to another user")
        return
    shared = s.path("shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    victim = s.path("victim.pdf")  # not there: the link dangles, a try of it would make it
    link = os.path.join(shared, "job.pdf")
    os.symlink(victim, link)
    os.lchown(link, OTHER_USER, OTHER_USER)

    pre, frame, canvas = kxaccept.pre_page_layout(s, os.path.join(s.examples(), "square.pmxl"))
    kxaccept.add_page_text(s, frame, canvas, (0.2, 0.3), "Printed by the first user")
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = pre.window(name="印刷", role="dialog")
    field = s.find(dlg, "text", "出力ファイル名(F):")
    s.replace_text(field, link)
    s.click(s.find(dlg, "push button", "印刷(P)"))

    box = pre.window(role="alert")
    wait_until("the box naming the link", lambda: any(
        "job.pdf" in s.text_of(l) for l in s.find_all(box, "label")))
    s.screenshot("refused")
    said = s.answer_box(pre, "OK", role="alert")
    check("印刷できませんでした" in said, f"the box does not say the print failed: {said!r}")
    check("他のユーザーのファイルかリンク" in said, f"the box blames another cause: {said!r}")
    check(link in said, f"the box does not name the link: {said!r}")
    check(s.showing(dlg), "the print dialog closed on the refusal")
    check(not os.path.lexists(victim), "the file another user's link names was made")
    check(os.path.islink(link) and os.lstat(link).st_uid == OTHER_USER,
          "another user's link was changed")

    mine = s.path("mine.pdf")
    s.replace_text(field, mine)
    s.click(s.find(dlg, "push button", "印刷(P)"))
    s.wait_for_file(mine)
    wait_until("the whole PDF", lambda: re.search(rb"%%EOF\s*$", open(mine, "rb").read()))
    printed = " ".join(subprocess.run(["pdftotext", mine, "-"], capture_output=True, text=True,
                                      check=True).stdout.split())
    check("Printed by the first user" in printed, f"the page was not printed: {printed!r}")
    check(not os.path.lexists(victim), "the file another user's link names was made")
    pre.stop()


kxaccept.main(scenario)
