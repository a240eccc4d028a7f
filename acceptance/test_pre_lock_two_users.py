#!/usr/bin/python3
# Two users on one model in a shared folder: each user's pre is told that the model is open in
# the other user's pre, in either order, as it is told of its own user's; a lock that a killed pre
# of the other user left blocks nobody, and the next pre takes it over with its own name. The
# users' programs run under setpriv (numeric users: nothing is added to the system) and are
# watched through the X server, since another user's program cannot join this session's
# accessibility bus. Only the superuser can start programs as other users: without it the
# script says why and passes.
import os
import re
import shutil
import signal
import subprocess

import kxaccept
from kxaccept import check, wait_until

USERS = (60201, 60202)
QUESTION_CAPTION = "読み込み"


def top_windows():
    """(id, name) of every named window the X server has."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                         errors="replace", timeout=30).stdout
    return re.findall(r'^\s+(0x[0-9a-f]+) "(.*)":', out, re.M)


def window_pid(wid):
    out = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID"], capture_output=True, text=True,
                         timeout=30).stdout
    m = re.search(r"= (\d+)", out)
    return int(m.group(1)) if m else None


def windows_of(pid):
    return [(wid, name) for wid, name in top_windows() if window_pid(wid) == pid]


def lock_user(path):
    """The user the model's lock file names (its fourth line), or None."""
    folder, name = os.path.split(path)
    lock = os.path.join(folder, "." + name + ".kxlock")
    try:
        with open(lock, errors="replace") as f:
            lines = f.read().split("\n")
    except OSError:
        return None
    return lines[3] if len(lines) > 3 else None


class UserPre:
    """pre started as another user, with a home and settings of its own."""

    def __init__(self, s, uid, model):
        home = s.path(f"home-{uid}")
        env = {"DISPLAY": os.environ["DISPLAY"], "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
               "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "QT_QPA_PLATFORM": "xcb"}
        for key in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR",
                    "XDG_RUNTIME_DIR"):
            path = os.path.join(home, key.lower())
            os.makedirs(path, mode=0o700, exist_ok=True)
            os.chown(path, uid, uid)
            env[key] = path
        os.chown(home, uid, uid)
        self.uid = uid
        self.log = open(s.path(f"pre-user-{uid}-{len(s.programs)}.log"), "w")
        self.proc = subprocess.Popen(
            ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups",
             kxaccept.binary("pre"), model], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        # setpriv runs pre in its own process: the pid stays.
        self.pid = self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def frame_title(self):
        names = [n for _, n in windows_of(self.pid) if "PreProcessor" in n]
        return names[0] if names else None

    def question(self):
        return next((wid for wid, n in windows_of(self.pid) if n == QUESTION_CAPTION), None)

    def end(self, sig=signal.SIGTERM):
        if self.alive():
            os.kill(self.pid, sig)
        self.proc.wait(30)
        self.log.close()


def scenario(s):
    if os.geteuid() != 0:
        print("skipped: only the superuser can start pre as two other users")
        return
    shared = s.path("shared")
    os.makedirs(shared)
    os.chmod(shared, 0o777)
    model = os.path.join(shared, "model.pmxl")
    shutil.copy(os.path.join(s.examples(), "square.pmxl"), model)
    os.chmod(model, 0o666)

    for holder_uid, asker_uid in (USERS, USERS[::-1]):
        holder = UserPre(s, holder_uid, model)
        wait_until(f"user {holder_uid}'s pre with the model",
                   lambda: "model" in (holder.frame_title() or ""))
        check(lock_user(model) == str(holder_uid),
              f"the lock does not name user {holder_uid}: {lock_user(model)!r}")
        asker = UserPre(s, asker_uid, model)
        wait_until(f"user {asker_uid}'s pre to ask about user {holder_uid}'s model",
                   lambda: asker.question() or "model" in (asker.frame_title() or "") or None)
        check(asker.question() is not None,
              f"user {asker_uid}'s pre opened the model of user {holder_uid}'s pre silently: "
              f"{asker.frame_title()!r}")
        s.screenshot(f"user-{asker_uid}-told")
        check("model" not in (asker.frame_title() or ""),
              "the model was read before the question was answered")
        asker.end()
        holder.end()

    # A killed pre of the first user leaves its lock file; the second user's pre opens the model
    # without a question and names itself in the lock.
    first = UserPre(s, USERS[0], model)
    wait_until("the first user's pre with the model",
               lambda: "model" in (first.frame_title() or ""))
    first.end(signal.SIGKILL)
    check(lock_user(model) == str(USERS[0]), "the killed pre left no lock file")
    second = UserPre(s, USERS[1], model)
    wait_until("the second user's pre with the model",
               lambda: "model" in (second.frame_title() or "") or second.question())
    check(second.question() is None, "the killed pre's lock of the other user still blocks")
    wait_until("the lock to name the second user", lambda: lock_user(model) == str(USERS[1]))
    s.screenshot("stale-lock-taken-over")
    check(second.alive(), "the second user's pre ended")
    second.end()


kxaccept.main(scenario)
