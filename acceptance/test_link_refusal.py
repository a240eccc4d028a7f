#!/usr/bin/python3
# Writing through links from a shell: while another user loops "make a link to the victim's file
# at the name, remove it" in a shared folder, the tools writing to that name never change the
# victim's file; a link loop and a chain longer than the system follows are refused with the
# loop's reason, and no link or file is changed.
import os
import shutil
import subprocess
import sys
import tempfile

import kxaccept
from kxaccept import binary, check, run_tool

LOOP = "シンボリックリンクが循環しているか、多すぎます。"
OTHER_USER = 60113
ROUNDS = 400

DRAWING = ("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n10.0\n21\n0.0\n"
           "0\nENDSEC\n0\nEOF\n")

RACER = """
import os, sys
victim, name = sys.argv[1], sys.argv[2]
while True:
    try:
        os.symlink(victim, name)
        os.unlink(name)
    except OSError:
        pass
"""


def tool(*args):
    r = subprocess.run([binary(args[0]), *args[1:]], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stderr


def as_other_user():
    os.setgroups([])
    os.setresgid(OTHER_USER, OTHER_USER, OTHER_USER)
    os.setresuid(OTHER_USER, OTHER_USER, OTHER_USER)


def race(s, meshed, drawing):
    """The other user's loop against this user's writes to the same name."""
    if os.geteuid() != 0:
        print("race skipped: only the superuser can start a process of another user")
        return
    top = tempfile.mkdtemp(prefix="kx-race-", dir="/tmp")
    os.chmod(top, 0o755)
    shared = os.path.join(top, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    victim = s.path("victim.pmxl")
    with open(victim, "w") as f:
        f.write("victim")
    name = os.path.join(shared, "out.pmxl")
    racer = subprocess.Popen([sys.executable, "-c", RACER, victim, name],
                             preexec_fn=as_other_user)
    refused = 0
    try:
        for n in range(ROUNDS):
            writer = (["meshexport", meshed, name] if n % 2 == 0 else
                      ["dxfimport", drawing, name])
            status, _ = tool(*writer)
            refused += status != 0
            # A write that found the name free made its file there: gone again, the race goes on.
            if status == 0 and not os.path.islink(name):
                os.unlink(name)
            with open(victim) as f:
                check(f.read() == "victim", f"round {n}: {writer[0]} changed the victim's file")
        check(racer.poll() is None, "the racing process ended: it could not become another user")
    finally:
        racer.kill()
        racer.wait()
        shutil.rmtree(top, ignore_errors=True)
    print(f"race: {ROUNDS} rounds, {refused} refused, the victim's file unchanged")


def loops(s, model, drawing):
    """A loop across folders and a chain of 41 links as the output name."""
    for d in ("d1", "d2", "d3"):
        os.mkdir(s.path(d))
    os.symlink("../d2/b", s.path("d1/a"))
    os.symlink("../d3/c", s.path("d2/b"))
    os.symlink("../d1/a", s.path("d3/c"))
    os.mkdir(s.path("chain"))
    with open(s.path("chain/end.pmxl"), "w") as f:
        f.write("end")
    for i in range(1, 42):
        os.symlink(f"l{i + 1}" if i < 41 else "end.pmxl", s.path(f"chain/l{i}"))
    links = ["d1/a", "d2/b", "d3/c"] + [f"chain/l{i}" for i in range(1, 42)]
    targets = {p: os.readlink(s.path(p)) for p in links}
    for out in ("d1/a", "chain/l1"):
        for writer in (["meshexport", s.path("examples/square_mesh.pmxl"), s.path(out)],
                       ["dxfimport", drawing, s.path(out)],
                       ["dxfimport", "--into", model, drawing, s.path(out)],
                       ["excavation_geometry", s.path(out)]):
            status, err = tool(*writer)
            check(status != 0, f"{' '.join(writer)} ended with status 0")
            check(LOOP in err, f"{writer[0]} does not give the loop's reason: {err!r}")
            check("読み込みエラー" not in err and "ステップ" not in err,
                  f"{writer[0]} says more than the loop: {err!r}")
    for p in links:
        check(os.path.islink(s.path(p)) and os.readlink(s.path(p)) == targets[p],
              f"{p} is no longer the link it was")
    for d in ("d1", "d2", "d3"):
        check(len(os.listdir(s.path(d))) == 1, f"something was left in {d}: {os.listdir(s.path(d))}")
    check(len(os.listdir(s.path("chain"))) == 42, "something was left beside the chain")
    with open(s.path("chain/end.pmxl")) as f:
        check(f.read() == "end", "the chain's end was written")


def scenario(s):
    run_tool("make_examples", s.path("examples"))
    model = s.path("examples/excavation.pmxl")
    drawing = s.path("drawing.dxf")
    with open(drawing, "w") as f:
        f.write(DRAWING)
    loops(s, model, drawing)
    race(s, s.path("examples/square_mesh.pmxl"), drawing)


if __name__ == "__main__":
    kxaccept.main(scenario)
