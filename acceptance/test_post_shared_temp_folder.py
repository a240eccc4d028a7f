#!/usr/bin/python3
# Post in a shared temporary folder (mode 1777) on which another user holds a lock for as long as
# it wishes: Post starts all the same, makes its temporary files there, and when it is ended by a
# signal (SIGTERM, as a logout ends it) removes them. The other user runs under setpriv where the
# superuser may start one; otherwise a process of this user holds the lock, which any reader of
# the folder can take just as well.
import glob
import os
import signal
import subprocess

import kxaccept
from kxaccept import check, wait_until

OTHER_USER = 60301
HOLD = ("import fcntl, os, sys, time\n"
        "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
        "fcntl.flock(fd, fcntl.LOCK_EX)\n"
        "print('held', flush=True)\n"
        "time.sleep(3600)\n")


def hold_lock(folder):
    argv = ["/usr/bin/python3", "-c", HOLD, folder]
    if os.geteuid() == 0:
        argv = ["setpriv", f"--reuid={OTHER_USER}", f"--regid={OTHER_USER}", "--clear-groups",
                *argv]
    else:
        print("the lock is held by this user: only the superuser can start another user's")
    holder = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
    check(holder.stdout.readline().strip() == "held", "the other user took no lock")
    return holder


def temp_files(folder):
    return sorted(glob.glob(os.path.join(folder, "~KX*.TMP")))


def scenario(s):
    shared = s.path("shared-tmp")
    os.makedirs(shared, exist_ok=True)
    os.chmod(shared, 0o1777)
    holder = hold_lock(shared)
    try:
        post = s.start("Post", env={"TMPDIR": shared, "TMP": shared})
        post.window(role="frame", timeout=60)
        made = temp_files(shared)
        check(len(made) > 0, "Post made no temporary file in the temporary folder")
        post.proc.send_signal(signal.SIGTERM)
        status = post.wait_exit()
        check(status == -signal.SIGTERM, f"Post ended with {status}, not by SIGTERM")
        left = temp_files(shared)
        check(not left, f"Post ended by SIGTERM left its temporary files: {left}")
    finally:
        holder.kill()
        holder.wait()


kxaccept.main(scenario)
