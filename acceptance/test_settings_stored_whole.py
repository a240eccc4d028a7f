#!/usr/bin/python3
# Settings that cannot be stored as they stand. Post is opened on a model whose name holds a line
# break and on one whose name ends in a blank, and ended through its File menu; before runs its
# ini file and its registry file are damaged (4,096 random bytes, text in neither UTF-8 nor
# CP932). Each damaged file is kept whole under a name of its own beside it, a later copy beside
# the earlier one, and each is said once on standard error. The ini read back names the model with
# the blank as it is, and neither the model with the line break nor the other file its name with
# a blank for the break would open.
import os
import random
import shutil

import kxaccept
from kxaccept import check
from settings_steps import ini_file, registry_file, run_and_end

SET_ASIDE = "元のファイルをそのまま次の名前で残しました: "
REGISTRY = ("plumera", "fenlo", "postprocessor.kxreg")


def damage(seed):
    """4,096 random bytes that start with 0xFF, which begins no character in UTF-8 or CP932."""
    rnd = random.Random(seed)
    return b"\xff" + bytes(rnd.getrandbits(8) for _ in range(4095))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def aside(path, n):
    return path + (".damaged" if n == 1 else f".damaged-{n}")


def ini_values(section):
    """The values of `section` as the programs read them: blanks around a value dropped, then one
    pair of enclosing quotes."""
    values, current = {}, None
    for line in read(ini_file()).decode("utf-8").split("\n"):
        t = line.rstrip("\r").strip(" \t")
        if t.startswith("[") and "]" in t:
            current = t[1:t.index("]")].strip(" \t").lower()
        elif current == section.lower() and "=" in t and not t.startswith(";"):
            key, value = t.split("=", 1)
            value = value.strip(" \t")
            if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
                value = value[1:-1]
            values[key.strip(" \t").lower()] = value
    return values


def post_run(s, model, title_part, shot, set_aside):
    """Post on `model`, ended; it said of each copy in `set_aside` once that it kept it, and of
    nothing else."""
    run = run_and_end(s, lambda *args: s.start(*args), "Post", model, title_part, shot)
    said = run.output()
    check(said.count(SET_ASIDE) == len(set_aside),
          f"Post did not say once per damaged file that it kept it:\n{said[-3000:]}")
    for copy in set_aside:
        check(said.count(SET_ASIDE + copy) == 1, f"Post did not name {copy} once:\n{said[-3000:]}")


def scenario(s):
    folder = os.path.realpath(s.path())
    solved = s.solved_example("square_mesh.pmxl")
    broken = os.path.join(folder, "line\nbreak.pmxl")
    other = os.path.join(folder, "line break.pmxl")  # what the break read as a blank would open
    blank = os.path.join(folder, "blank_end.pmxl ")
    for model in (broken, other, blank):
        shutil.copy(solved, model)
    reg, ini = registry_file(*REGISTRY), ini_file()
    first, second, third = damage(1), damage(2), damage(3)

    # Shows: Post's frame with the square model's result windows, the break in its title.
    write(reg, first)
    write(ini, first)
    post_run(s, broken, "break", "post-line-break", [aside(reg, 1)])
    check(read(ini) == first, "the ini was written, decoded as another encoding, for a name it "
                              "cannot hold")

    write(reg, second)
    post_run(s, blank, "blank_end", "post-blank-end", [aside(ini, 1), aside(reg, 2)])
    check(ini_values("PostProcesser").get("file1") == blank,
          f"the ini does not give back {blank!r}: {ini_values('PostProcesser')}")

    write(reg, third)
    write(ini, third)
    post_run(s, blank, "blank_end", "post-blank-end-again", [aside(ini, 2), aside(reg, 3)])
    for path, copies in ((ini, [first, third]), (reg, [first, second, third])):
        for n, data in enumerate(copies, 1):
            check(os.path.exists(aside(path, n)) and read(aside(path, n)) == data,
                  f"{aside(path, n)} does not hold the damaged file it was set aside from")
    listed = ini_values("PostProcesser")
    check(listed.get("file1") == blank, f"the ini does not give back {blank!r}: {listed}")
    named = [v for v in listed.values() if "break" in v]
    check(not named, f"the ini names a model it cannot hold, or another file for it: {named}")


kxaccept.main(scenario)
