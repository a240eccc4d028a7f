#!/usr/bin/python3
# A FIFO, a device or a folder chosen as a model: every program refuses it at once, before any
# lock file is made beside it, and says which file it is and why; none waits on the FIFO.
import os
import re
import subprocess
import time

import kxaccept
from kxaccept import binary, check, wait_until

REFUSAL = "通常のファイルではないため開けません。"


def refusal_box(s, program, kind):
    """The program's box naming the path as not a file of `kind`; returns its text, closed."""
    said = s.answer_box(program, "OK", text=re.compile(re.escape(REFUSAL)))
    check(kind in said, f"the box {said!r} does not say {kind!r}")
    return said


def console(*args, env=None):
    """A console program's status and standard error, refused within a few seconds."""
    started = time.monotonic()
    r = subprocess.run([binary(args[0]), *args[1:]], capture_output=True, text=True, timeout=30,
                       env=dict(os.environ, **(env or {})))
    took = time.monotonic() - started
    check(took < 10, f"{args[0]} took {took:.1f} s to refuse {args[-1]}")
    return r.returncode, r.stderr


def scenario(s):
    fifo = s.path("pipe.pmxl")
    os.mkfifo(fifo)
    device = s.path("device.pmxl")
    os.symlink("/dev/null", device)
    folder = s.path("folder.pmxl")
    os.mkdir(folder)

    # pre: the FIFO through the File menu's Open dialog.
    pre = s.start("pre")
    frame = pre.window(role="frame")
    s.menu(frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(pre, fifo)
    said = refusal_box(s, pre, "名前付きパイプ (FIFO) です。")
    check(fifo in said, f"the box {said!r} does not name {fifo}")
    check(not os.path.exists(s.path(".pipe.pmxl.kxlock")), "pre made a lock file beside the FIFO")
    s.screenshot("pre-refused-fifo")
    pre.check_running("after the refusal")

    # Post: the device named on its command line.
    post = s.start("Post", device)
    said = refusal_box(s, post, "デバイスです。")
    check(device in said, f"the box {said!r} does not name {device}")
    post.check_running("after the refusal")

    # Runvik without a screen: status 1 and the reason, no work set made.
    status, err = console("Runvik", folder, env={"QT_QPA_PLATFORM": "offscreen"})
    check(status == 1 and "フォルダです。" in err, f"Runvik ended {status}: {err.strip()[-500:]}")
    check(not any(n.startswith("~KX") for n in os.listdir(s.work)), "Runvik made a work set")

    # The console tools: refused at once, never waiting on the FIFO.
    for tool in (["rstdump", fifo], ["postdump", fifo], ["pmxldump", fifo],
                 ["meshexport", fifo, s.path("mesh.txt")]):
        status, err = console(*tool)
        check(status == 1, f"{tool[0]} ended {status} on the FIFO: {err.strip()[-500:]}")
        check(err.strip() != "", f"{tool[0]} said nothing")
    check(not os.path.exists(s.path("mesh.txt")), "meshexport wrote an output")


kxaccept.main(scenario)
