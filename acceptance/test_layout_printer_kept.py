#!/usr/bin/python3
# The printer chosen in pre's print dialog, on printers the script provides (a print system of its
# own whose printers put each job as a file into a tray): a page printed on Beta, the layout left
# and entered again, the dialog comes with Beta and the page goes there; the model saved, pre
# closed and started again, the next print still goes to Beta. Beta then taken away from the
# system: the next print goes to the default printer Alpha without a word of failure.
import os
import shutil
import subprocess

import kxaccept
import print_system
from kxaccept import check, wait_until

TEXT = "Printer kept"


def printer_box(s, dlg):
    """The print dialog's choice of printer: the combo box that offers the test's printers."""
    def found():
        for box in s.find_all(dlg, "combo box"):
            if box.name in ("Alpha", "Beta") or any(
                    s.find_all(box, ("list item", "menu item"), "Beta")):
                return box
        return None
    return wait_until("the printer choice in the print dialog", found)


def choose_printer(s, program, dlg, name):
    box = printer_box(s, dlg)
    if box.name == name:
        return
    s.click(box)

    def item():
        for w in program.windows():
            for i in s.find_all(w, ("list item", "menu item"), name):
                if s.extents(i)[2] > 0:
                    return i
        return None
    s.click(wait_until(f"{name} in the list of printers", item))
    wait_until(f"{name} chosen", lambda: printer_box(s, dlg).name == name)


def print_page(s, program, frame, system, printer, label, choose=None):
    """The print command, the dialog's printer checked (or `choose` picked first), printed;
    waits for the job in the printer's tray and returns its file."""
    before = len(system.jobs(printer))
    s.click(s.find(frame, "push button", "印刷開始(P)"))
    dlg = program.window(name="印刷", role="dialog")
    if choose:
        choose_printer(s, program, dlg, choose)
    shown = printer_box(s, dlg).name
    print(f"{label}: the print dialog comes with {shown!r}")
    s.screenshot(f"{label}-dialog")
    check(shown == printer, f"{label}: the print dialog offers {shown!r}, not {printer!r}")
    s.click(s.find(dlg, "push button", "印刷(P)"))
    wait_until("the print dialog closed", lambda: not s.showing(dlg))
    job = wait_until(f"a job of {printer}", lambda: len(system.jobs(printer)) > before
                     and system.jobs(printer)[-1])
    text = subprocess.run(["pdftotext", job, "-"], capture_output=True, text=True,
                          check=True).stdout
    check(TEXT in text, f"{label}: the job on {printer} reads {text!r}")
    check(not [w for w in program.windows() if w.getRoleName() == "alert"],
          f"{label}: the print showed a message box")
    return job


def back(s, frame):
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))


def enter_layout(s, frame):
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    return s.find(frame, name="用紙")


def start_pre(s, model, system):
    pre = s.start("pre", model, env={"CUPS_SERVER": system.socket})
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "road -" in frame.name)
    return pre, frame


def scenario(s):
    check(print_system.available(), "the CUPS scheduler (cupsd, lpadmin) is missing")
    system = print_system.PrintSystem(["Alpha", "Beta"])
    try:
        run(s, system)
    except BaseException:
        log = os.path.join(system.folder, "log", "error_log")
        if os.path.exists(log):
            shutil.copy(log, s.path("print-system.log"))
        raise
    finally:
        system.stop()


def run(s, system):
    model = s.path("road.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    pre, frame = start_pre(s, model, system)
    canvas = enter_layout(s, frame)
    kxaccept.add_page_text(s, frame, canvas, (0.45, 0.2), TEXT)
    print_page(s, pre, frame, system, "Beta", "first", choose="Beta")

    # Left and entered again: the dialog comes with Beta.
    back(s, frame)
    enter_layout(s, frame)
    print_page(s, pre, frame, system, "Beta", "second")
    back(s, frame)

    # Saved, closed and opened again: still Beta.
    before = os.stat(model).st_mtime
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    s.wait_for_file(model, newer_than=before)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode}")
    pre, frame = start_pre(s, model, system)
    enter_layout(s, frame)
    print_page(s, pre, frame, system, "Beta", "reopened")
    check(not system.jobs("Alpha"), f"jobs went to the default printer: {system.jobs('Alpha')}")

    # Beta taken away: the default printer takes its place.
    system.remove("Beta")
    back(s, frame)
    enter_layout(s, frame)
    print_page(s, pre, frame, system, "Alpha", "removed")
    print(f"jobs: Beta {len(system.jobs('Beta'))}, Alpha {len(system.jobs('Alpha'))}")
    back(s, frame)
    pre.stop()


kxaccept.main(scenario)
