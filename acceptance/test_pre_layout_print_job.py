#!/usr/bin/python3
# pre's page layout while it prints and after: a three-page job printed into a pipe that the
# script drains only after it has clicked ページ削除 (page deletion) while the job was under way;
# the click is refused (no question, the layout's window rests while it prints) and the job
# ends whole. Then A3 chosen in the print dialog is still the paper after leaving the layout and
# entering it again.
import os
import re
import subprocess
import threading
import time

import kxaccept
from kxaccept import check, wait_until

TEXTS = ("Job page one", "Job page two", "Job page three")


def next_page(s, pre, frame):
    spin = s.find(frame, "spin button", "ページ")
    x, y, w, h = s.extents(spin)
    before = s.text_of(spin)
    s.click_at(x + w - 5, y + h // 4)  # the up arrow
    s.answer_box(pre, "はい(Y)", text="ページを追加しますか？")
    wait_until("the next page shown", lambda: s.text_of(spin) != before)


class Drain(threading.Thread):
    """Reads a named pipe from its opening to its end, as a slow printer spooler would."""

    def __init__(self, path, out=None):
        super().__init__(daemon=True)
        self.path, self.out, self.size = path, out, 0

    def run(self):
        with open(self.path, "rb") as pipe:
            data = pipe.read()
        self.size = len(data)
        if self.out:
            with open(self.out, "wb") as f:
                f.write(data)


def blocked_opening(pid):
    """True while the program's main thread waits in the opening of a pipe (no reader yet)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()
        if call and call[0] in ("2", "257"):  # open, openat
            return True
    except OSError:
        pass
    try:
        with open(f"/proc/{pid}/wchan") as f:
            wchan = f.read().strip()
    except OSError:
        return False
    return "fifo" in wchan or "wait_for_partner" in wchan


def answer_overwrite(s, pre):
    """The print dialog asks before it prints over an existing file: yes."""
    def yes_button():
        for w in pre.windows():
            for b in s.find_all(w, "push button"):
                if re.match(r"(はい|Yes|上書き|Overwrite)", kxaccept.plain(b.name)):
                    return b
        return None
    s.click(wait_until("the question about the existing file", yes_button))


def waiting_for_reader(pid):
    """The program stays in the opening of the pipe (a moment in another opening is not it)."""
    for _ in range(6):
        if not blocked_opening(pid):
            return False
        time.sleep(0.1)
    return True


def print_to(s, pre, frame, path):
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = pre.window(name="印刷", role="dialog")
    s.replace_text(s.find(dlg, "text", "出力ファイル名(F):"), path)
    return dlg


def pdf_info(path):
    return subprocess.run(["pdfinfo", path], capture_output=True, text=True,
                          check=True).stdout


def scenario(s):
    model = os.path.join(s.examples(), "square.pmxl")
    pre, frame, canvas = kxaccept.pre_page_layout(s, model)
    for i, text in enumerate(TEXTS):
        if i:
            next_page(s, pre, frame)
        kxaccept.add_page_text(s, frame, canvas, (0.2, 0.3), text)
    delete_page = s.find(frame, "push button", "ﾍﾟｰｼﾞ削除(X)")
    delete_at = s.centre(delete_page)
    tool = s.find(frame, "check box", "テキスト")

    # The job into a pipe: the print dialog's own look at the file drains it once.
    fifo = s.path("job.pdf")
    os.mkfifo(fifo)
    check_open = Drain(fifo)
    check_open.start()
    dlg = print_to(s, pre, frame, fifo)
    s.click(s.find(dlg, "push button", "印刷(P)"))
    check_open.join(kxaccept.TIMEOUT)
    answer_overwrite(s, pre)
    wait_until("the job waiting for the pipe's reader", lambda: waiting_for_reader(pre.pid))

    # A click on the page deletion while the job is under way, then the job drained.
    s.click_at(*delete_at)
    time.sleep(0.5)  # the click reaches the program's queue before the job goes on
    printed = s.path("printed.pdf")
    job = Drain(fifo, printed)
    job.start()

    def settled():
        if not job.is_alive():
            return "printed"
        asks = [w for w in pre.windows() if s.showing(w) and any(
            "削除しますか" in s.text_of(l) for l in s.find_all(w, "label"))]
        return "asked" if asks else None
    outcome = wait_until("the job to end", settled)
    check(outcome == "printed", "the page deletion was taken while the pages printed")
    info = pdf_info(printed)
    check(re.search(r"^Pages:\s+3$", info, re.M), f"the job did not end whole:\n{info}")
    text = " ".join(subprocess.run(["pdftotext", printed, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())
    for t in TEXTS:
        check(t in text, f"the printed job lost {t!r}: {text!r}")
    wait_until("the layout usable again", lambda: s.has_state(delete_page, s.atspi.STATE_ENABLED)
               and s.showing(tool))

    # A3 in the print dialog, kept after leaving the layout and entering it again.
    a3 = s.path("a3.pdf")
    dlg = print_to(s, pre, frame, a3)
    choose_a3(s, pre, dlg)
    s.click(s.find(dlg, "push button", "印刷(P)"))
    s.wait_for_file(a3)
    check("842 x 1191" in pdf_info(a3), f"A3 was not printed:\n{pdf_info(a3)}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    s.find(frame, name="用紙")
    again = s.path("again.pdf")
    s.print_layout(pre, frame, again)
    check("842 x 1191" in pdf_info(again),
          f"the paper went back after leaving the layout:\n{pdf_info(again)}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    pre.stop()


def choose_a3(s, pre, dlg):
    """A3 as the paper size in the print dialog's printer properties."""
    s.click(s.find(dlg, "push button", "プロパティ(R)"))
    props = pre.window(name="プリンタのプロパティ", role="dialog")
    paper = s.find(props, "panel", "用紙")
    s.click(s.find(paper, "combo box"))

    def a3_item():
        for w in pre.windows():
            for item in s.find_all(w, ("list item", "menu item"), "A3"):
                if s.extents(item)[2] > 0:
                    return item
        return None
    s.click(wait_until("the A3 entry", a3_item))
    wait_until("A3 chosen", lambda: s.find(paper, "combo box").name == "A3")
    s.click(s.find(props, "push button", "OK"))
    wait_until("the properties closed", lambda: not s.showing(props))


kxaccept.main(scenario)
