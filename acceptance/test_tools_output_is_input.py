#!/usr/bin/python3
# The command-line tools typed at a shell with an output that is their own input: the mesh
# export, the thumbnailer and the drawing import each refuse a name that is the file they read
# (as typed, by a second name of it, through a link, after a folder link and ".."), say why on
# standard error in the string table's words, the output named and the English account below,
# and end with status 2; the folder is as it was, every byte and every link. An
# import into a model saved in place is still done, and the thumbnail at a link to the model
# replaces the link and leaves the model.
import hashlib
import os
import shutil
import subprocess

import kxaccept
from kxaccept import check

SAID = "出力先は読み込むファイルそのもの (同じファイルの別の名前かリンク) です。何も書き込みません。"
ACCOUNT = "the output is the "
DRAWING = ("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n10.0\n21\n0.0\n"
           "0\nENDSEC\n0\nEOF\n")


def shell(folder, line):
    """`line` run by /bin/sh in `folder` with the build's tools first on the PATH."""
    env = dict(os.environ,
               PATH=os.path.abspath(kxaccept.BIN_DIR) + os.pathsep + os.environ.get("PATH", ""))
    return subprocess.run(["/bin/sh", "-c", line], cwd=folder, env=env, capture_output=True,
                          text=True, errors="replace", timeout=120)


def state(folder):
    """Every name under `folder` with the digest of its bytes or its link's target."""
    seen = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            rel = os.path.relpath(path, folder)
            if os.path.islink(path):
                seen[rel] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    seen[rel] = hashlib.sha256(f.read()).hexdigest()
            else:
                seen[rel] = "folder"
    return seen


def scenario(s):
    folder = s.path("work")
    os.makedirs(os.path.join(folder, "sub"))
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), os.path.join(folder, "m.pmxl"))
    os.link(os.path.join(folder, "m.pmxl"), os.path.join(folder, "hard.pmxl"))
    os.symlink("m.pmxl", os.path.join(folder, "link.pmxl"))
    os.symlink("sub", os.path.join(folder, "lnk"))
    with open(os.path.join(folder, "s.dxf"), "w") as f:
        f.write(DRAWING)
    os.symlink("s.dxf", os.path.join(folder, "s-link.dxf"))
    before = state(folder)

    for line in ("meshexport m.pmxl m.pmxl",
                 "meshexport m.pmxl hard.pmxl --form 2",
                 "meshexport m.pmxl link.pmxl",
                 "meshexport m.pmxl lnk/../m.pmxl",
                 "meshexport link.pmxl m.pmxl",
                 "kxshell-thumb m.pmxl m.pmxl",
                 "kxshell-thumb -s 64 link.pmxl hard.pmxl",
                 "dxfimport s.dxf s.dxf",
                 "dxfimport --into m.pmxl s.dxf s-link.dxf"):
        r = shell(folder, line)
        print(f"$ {line}\n{r.stderr}", end="")
        check(r.returncode == 2, f"`{line}` ended with {r.returncode}, not 2: {r.stderr}")
        lines = r.stderr.splitlines()
        check(len(lines) == 3 and lines[0].endswith(SAID) and lines[2].startswith(ACCOUNT),
              f"`{line}` did not say why in the tables' words: {r.stderr!r}")
        check(state(folder) == before, f"`{line}` changed the folder")
    dump = kxaccept.run_tool("pmxldump", os.path.join(folder, "m.pmxl"))
    check(dump.strip(), "the model no longer reads after the refusals")

    # Importing into the model and saving it in place is what --into is for.
    r = shell(folder, "dxfimport --into m.pmxl s.dxf m.pmxl")
    check(r.returncode == 0, f"the import in place ended with {r.returncode}: {r.stderr}")
    check(state(folder)["m.pmxl"] != before["m.pmxl"], "the import in place wrote nothing")
    # The thumbnail replaces the link at its name; the model stays as the import left it.
    imported = state(folder)["m.pmxl"]
    r = shell(folder, "kxshell-thumb m.pmxl link.pmxl")
    check(r.returncode == 0, f"the thumbnail at a link ended with {r.returncode}: {r.stderr}")
    check(not os.path.islink(os.path.join(folder, "link.pmxl")), "the link was not replaced")
    check(state(folder)["m.pmxl"] == imported, "the thumbnail at a link changed the model")


kxaccept.main(scenario)
