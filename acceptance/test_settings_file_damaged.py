#!/usr/bin/python3
# Settings files that would stop a start: pre shows its frame and its File menu within seconds
# with a recent list of 5,000 entries in its settings file; with that file replaced by a FIFO or
# by a link to /dev/zero it starts with its defaults, says so once on standard error, stays
# small and leaves the file as it was. Post starts the same way over a FIFO, and Runvik analyses
# a model with every settings file of the suite a FIFO.
import os
import re
import stat
import subprocess
import time

import kxaccept
from kxaccept import check, wait_until

QUICK = 15  # seconds for a start and a menu (the harness stretches it on a loaded machine)
ENTRIES = 5000
NOTICE = "既定の設定で始めます。"


def config_home():
    return os.environ.get("KX_CONFIG_HOME") or os.environ["XDG_CONFIG_HOME"]


def registry_file(*parts):
    """A program key's file below the maker's key (pre's and Post's: "plumera", "fenlo", NAME)."""
    return os.path.join(config_home(), "kx2d", "registry", "current_user", "software", "calbrendo",
                        *parts)


def write_recent_list(path, first):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ['kxreg 1', 'key ""', 'key "MRU"', f'value "File1" sz "{first}"']
    lines += [f'value "File{i}" sz "/home/user/models/tunnel-{i:04d}.pmxl"'
              for i in range(2, ENTRIES + 1)]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def replace_with(path, kind):
    if os.path.lexists(path):
        os.remove(path)
    if kind == "fifo":
        os.mkfifo(path)
    else:
        os.symlink("/dev/zero", path)


def left_alone(path, kind):
    st = os.lstat(path)
    if kind == "fifo":
        return stat.S_ISFIFO(st.st_mode)
    return stat.S_ISLNK(st.st_mode) and os.readlink(path) == "/dev/zero"


def recent_items(s, frame):
    return [i.name for i in s.find_all(s.find(frame, "menu bar"), "menu item", showing=False)
            if re.match(r"^&?\d ", i.name or "")]


def open_file_menu(s, frame):
    s.menu(frame, "ファイル(&F)")
    return wait_until("the File menu shown", lambda: s._popup_item(frame, "開く(&O)..."),
                      timeout=QUICK)


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


def full_recent_list(s, settings):
    model = os.path.join(s.examples(), "excavation.pmxl")
    write_recent_list(settings, model)
    started = time.monotonic()
    pre = s.start("pre")
    frame = pre.window(role="frame", timeout=QUICK)
    open_file_menu(s, frame)
    first = wait_until("the first recent file in the File menu",
                       lambda: s._popup_item(frame, re.compile(r"^&?1 .*excavation")),
                       timeout=QUICK)
    print(f"frame and File menu in {time.monotonic() - started:.1f} s")
    items = recent_items(s, frame)
    # Shows: the File menu open over pre's frame, its four recent files, the first the example.
    s.screenshot("recent-list-of-5000")
    check(len(items) == 4, f"the File menu lists {items}")
    s.key("Escape")
    wait_until("the File menu closed", lambda: not s.showing(first), timeout=QUICK)
    check(NOTICE not in pre.output(), "pre refused a settings file it writes itself")
    pre.stop()


def defaults_over(s, settings, kind):
    replace_with(settings, kind)
    pre = s.start("pre")
    frame = pre.window(role="frame", timeout=QUICK)
    open_file_menu(s, frame)
    # Shows: pre's frame with its File menu open and no recent files (the defaults).
    s.screenshot(f"defaults-over-{kind}")
    check(recent_items(s, frame) == [], f"recent files from a {kind}: {recent_items(s, frame)}")
    s.key("Escape")
    wait_until("the notice on standard error", lambda: NOTICE in pre.output(), timeout=QUICK)
    said = pre.output()
    check(said.count(settings) == 1 and said.count(NOTICE) == 1,
          f"pre told of its settings file other than once:\n{said}")
    check(resident_mib(pre.pid) < 1024, f"pre holds {resident_mib(pre.pid)} MiB over a {kind}")
    pre.stop()
    check(left_alone(settings, kind), f"pre replaced the {kind} at its settings file")


def post_over_fifo(s):
    settings = registry_file("plumera", "fenlo", "postprocessor.kxreg")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    replace_with(settings, "fifo")
    post = s.start("Post")
    frame = post.window(role="frame", timeout=QUICK)
    open_file_menu(s, frame)
    # Shows: Post's frame with its File menu open.
    s.screenshot("post-over-fifo")
    s.key("Escape")
    wait_until("Post's notice", lambda: settings in post.output(), timeout=QUICK)
    check(post.output().count(settings) == 1, f"Post told other than once:\n{post.output()}")
    post.stop()
    check(left_alone(settings, "fifo"), "Post replaced the FIFO at its settings file")


def runvik_over_fifos(s):
    model = os.path.join(s.examples(), "square_mesh.pmxl")
    # The files Runvik reads: its own program key's, the solver key's and the ini file.
    files = [registry_file("plumera", "2d", "preprocessor.kxreg"),
             registry_file("plumera", "2d", "solver.kxreg"),
             registry_file("vorizu", "solver.kxreg"), os.path.join(config_home(), "vorizu.ini")]
    for f in files:
        os.makedirs(os.path.dirname(f), exist_ok=True)
        replace_with(f, "fifo")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([kxaccept.binary("Runvik"), model], env=env, capture_output=True,
                       text=True, timeout=120 * kxaccept.load_factor())
    check(r.returncode == 0, f"Runvik failed ({r.returncode}): {r.stderr[-2000:]}")
    check(all(r.stderr.count(f) == 1 for f in files) and r.stderr.count(NOTICE) == len(files),
          f"Runvik told of its settings files other than once each:\n{r.stderr[-3000:]}")
    check(all(left_alone(f, "fifo") for f in files), "Runvik replaced a FIFO")


def scenario(s):
    settings = registry_file("plumera", "fenlo", "preprocessor.kxreg")
    full_recent_list(s, settings)
    defaults_over(s, settings, "fifo")
    defaults_over(s, settings, "link-to-dev-zero")
    post_over_fifo(s)
    runvik_over_fifos(s)


kxaccept.main(scenario)
