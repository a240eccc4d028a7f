#!/usr/bin/python3
# make_examples typed at a shell by one user, with a folder in a shared sticky folder as its
# operand, where a second user has put a link to the first user's own examples folder: the tool
# ends with status 1 and says on standard error that another user's link holds the name, naming
# that link; the first user's three models keep every byte, inode and time, and nothing is
# written anywhere. A folder that cannot be made (a file holds the name) stops it with that
# reason, once. Only the superuser can act as the two users: otherwise skipped, and the unit
# test MakeExamples/FolderOperand stands for it.
import os
import shutil
import subprocess
import tempfile

import kxaccept
from kxaccept import check

FIRST_USER = 60116
SECOND_USER = 60117
OTHERS_LINK = "同じ名前で他のユーザーのファイルかリンクがあり、それには書き込みません。"
FILE_EXISTS = "同じ名前のファイルが既に存在します。"


def as_user(uid):
    def become():
        os.setgroups([])
        os.setresgid(uid, uid, uid)
        os.setresuid(uid, uid, uid)
    return become


def shell(uid, folder, line):
    """`line` run by /bin/sh as user `uid` in `folder`, the build's tools first on the PATH."""
    env = dict(os.environ,
               PATH=os.path.abspath(kxaccept.BIN_DIR) + os.pathsep + os.environ.get("PATH", ""),
               HOME=folder)
    return subprocess.run(["/bin/sh", "-c", line], cwd=folder, env=env, capture_output=True,
                          text=True, errors="replace", timeout=120, preexec_fn=as_user(uid))


def state(folder):
    """Each file under `folder` with its inode, times and bytes."""
    seen = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        st = os.lstat(path)
        with open(path, "rb") as f:
            seen[name] = (st.st_ino, st.st_mtime_ns, st.st_ctime_ns, f.read())
    return seen


def scenario(s):
    if os.geteuid() != 0:
        print("skipped: only the superuser can act as two users")
        return
    top = tempfile.mkdtemp(prefix="kx-examples-", dir="/tmp")
    try:
        os.chmod(top, 0o755)
        home = os.path.join(top, "first")
        os.mkdir(home)
        os.chown(home, FIRST_USER, FIRST_USER)
        shared = os.path.join(top, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)

        r = shell(FIRST_USER, home, "make_examples examples")
        check(r.returncode == 0, f"the first user's examples were not made: {r.stderr}")
        mine = os.path.join(home, "examples")
        check(sorted(os.listdir(mine)) == ["excavation.pmxl", "square.pmxl", "square_mesh.pmxl"],
              f"the examples folder holds {os.listdir(mine)}")
        before = state(mine)

        r = shell(SECOND_USER, shared, f"ln -s {mine} examples")
        check(r.returncode == 0, f"the second user could not make the link: {r.stderr}")
        link = os.path.join(shared, "examples")
        check(os.lstat(link).st_uid == SECOND_USER, "the link is not the second user's")

        line = f"make_examples {link}"
        r = shell(FIRST_USER, home, line)
        print(f"$ {line}\n{r.stderr}status {r.returncode}")
        check(r.returncode == 1, f"`{line}` ended with {r.returncode}, not 1")
        check(OTHERS_LINK in r.stderr, f"`{line}` did not say another user's link: {r.stderr!r}")
        check(f"対象: {link}" in r.stderr, f"`{line}` did not name the link: {r.stderr!r}")
        check(state(mine) == before, "the first user's models were changed")
        check(os.readlink(link) == mine, "the second user's link was changed")
        check(os.listdir(shared) == ["examples"], f"something was left in {os.listdir(shared)}")

        # A file where the folder should be made: its reason, once, and the file kept.
        with open(os.path.join(home, "notes"), "w") as f:
            f.write("notes")
        os.chown(os.path.join(home, "notes"), FIRST_USER, FIRST_USER)
        r = shell(FIRST_USER, home, "make_examples notes")
        print(f"$ make_examples notes\n{r.stderr}status {r.returncode}")
        check(r.returncode == 1, f"make_examples notes ended with {r.returncode}, not 1")
        check(r.stderr.count(FILE_EXISTS) == 1 and "対象: notes" in r.stderr,
              f"make_examples notes did not say once that a file holds the name: {r.stderr!r}")
        with open(os.path.join(home, "notes")) as f:
            check(f.read() == "notes", "the file at the folder's name was changed")
        check(sorted(os.listdir(home)) == ["examples", "notes"],
              f"something was left in the home folder: {os.listdir(home)}")
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    kxaccept.main(scenario)
