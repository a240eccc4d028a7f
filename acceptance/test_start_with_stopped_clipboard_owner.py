#!/usr/bin/python3
# A clipboard owner that does not answer (stopped) keeps neither pre nor Post from starting: with
# xclip holding the drawing format, then text, and stopped, each program's frame shows within a
# few seconds of the time it takes with the owner answering, and pre's Edit menu opens at once.
# Once the owner answers again, pre's paste takes its drawing.
import os
import signal
import struct
import subprocess
import time

import kxaccept
from kxaccept import check, wait_until

GEOMETRY = "application/x-pre-drawing-geometry"
EDIT = "編集(&E)"
PASTE = "貼り付け(&P)"
# More than a start takes on a busy machine, less than one unanswered clipboard request costs.
SLACK = 4.0


class Owner:
    """xclip in the foreground as the clipboard's owner of one format (or text)."""

    def __init__(self, s, path, target=None):
        args = ["xclip", "-quiet", "-selection", "clipboard", "-i", path]
        if target:
            args[1:1] = ["-t", target]
        self.log = open(s.path("xclip.log"), "a")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        wait_until(f"xclip owning {target or 'text'}",
                   lambda: (target or "UTF8_STRING") in s.clipboard_targets())

    def stop(self):
        os.kill(self.proc.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.proc.pid, signal.SIGCONT)

    def end(self):
        if self.proc.poll() is None:
            self.resume()
            self.proc.terminate()
            self.proc.wait(10)
        self.log.close()


def start_time(s, name):
    """Seconds from the start of the program to its frame painted on the screen (menus, tool
    bar and windows in many colours, not an empty box); the program stays."""
    started = time.monotonic()
    program = s.start(name)
    frame = program.window(role="frame")
    wait_until(f"{name}'s frame painted",
               lambda: kxaccept.distinct_colours(s.pixels(s.extents(frame))) > 8)
    return time.monotonic() - started, program, frame


def edit_menu_opens(s, frame):
    """Seconds until pre's Edit menu shows its Paste item (its state is read as it opens)."""
    started = time.monotonic()
    s.click(s.find(s.find(frame, "menu bar"), kxaccept.MENU_ROLES, EDIT))
    wait_until("the Edit menu", lambda: s._popup_item_any(frame, PASTE))
    took = time.monotonic() - started
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, PASTE) is None)
    return took


def scenario(s):
    drawing = s.path("point.bin")
    with open(drawing, "wb") as f:
        # One free point at the corner of an empty box.
        f.write(struct.pack("<4h", 0, 0, 1, 0) + struct.pack("<2f", 0.0, 0.0))
    text = s.path("text.txt")
    with open(text, "w") as f:
        f.write("1.5\t2.5\n")

    # How long the starts take with an owner that answers.
    owners = [Owner(s, drawing, GEOMETRY)]
    try:
        baseline = {}
        for name in ("pre", "Post"):
            baseline[name], program, _ = start_time(s, name)
            program.stop()
        print(f"starts with the owner answering: {baseline}")
        stopped_owner(s, owners[0], GEOMETRY, baseline)
        owners[0].end()
        owners.append(Owner(s, text))
        stopped_owner(s, owners[1], None, baseline)
    finally:
        # A stopped owner would outlive the display: it goes on and ends.
        for owner in owners:
            owner.end()


def stopped_owner(s, owner, target, baseline):
    owner.stop()
    what = target or "text"
    took, pre, frame = start_time(s, "pre")
    check(took < baseline["pre"] + SLACK,
          f"pre took {took:.1f} s to show its frame with a stopped owner of {what} "
          f"(with an answering one {baseline['pre']:.1f} s)")
    s.screenshot(f"pre-with-stopped-owner-of-{'drawing' if target else 'text'}")
    opened = edit_menu_opens(s, frame)
    check(opened < SLACK, f"pre's Edit menu took {opened:.1f} s with a stopped owner of {what}")
    took_post, post, _ = start_time(s, "Post")
    check(took_post < baseline["Post"] + SLACK,
          f"Post took {took_post:.1f} s to show its frame with a stopped owner of {what} "
          f"(with an answering one {baseline['Post']:.1f} s)")
    print(f"stopped owner of {what}: pre {took:.1f} s (menu {opened:.1f} s), Post {took_post:.1f} s")
    s.screenshot(f"post-with-stopped-owner-of-{'drawing' if target else 'text'}")
    post.check_running()
    post.stop()  # its frame lies over pre's
    if target == GEOMETRY:
        # The owner answers again: the paste takes the drawing and waits for its place.
        owner.resume()
        s.menu_when_enabled(frame, EDIT, PASTE)
        wait_until("the paste waiting for its click", lambda: any(
            "切り取ったデータを貼り付ける" in (l.name or "")
            for l in s.find_all(frame, "label", showing=False)))
        s.key("Escape")
    pre.check_running()
    pre.stop()

kxaccept.main(scenario)
