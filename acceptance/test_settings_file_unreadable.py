#!/usr/bin/python3
# Settings files the programs cannot read (write-only, mode 200): pre and Post open a model
# (which lists it as recent) and end through their File menus, and Runvik analyses one, each
# with its defaults, saying once on standard error which file it could not read; every settings
# file is kept whole, never replaced by one holding only what the program wrote.
#
# Root reads any file whatever its mode, so as root the programs are started without the two
# capabilities that let it (setpriv), as a user who is not root is: the permission bits then
# refuse the read for real.
import os
import shutil
import subprocess

import kxaccept
from kxaccept import check
from settings_steps import config_home, registry_file, run_and_end

NOTICE = "既定の設定で始めます。"
NO_READ = "読み取る権限がありません"
AS_USER = ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"] \
    if os.geteuid() == 0 else []


class UserProgram(kxaccept.Program):
    """A program started as a user whom the permission bits bind (see above)."""

    def _popen(self, argv, cwd, env, out):
        return subprocess.Popen(AS_USER + argv, cwd=cwd, env=env, stdout=out,
                                stderr=subprocess.STDOUT)


def start(s, name, *args):
    p = UserProgram(s, name, args, None)
    s.programs.append(p)
    return p


def store_text(values):
    lines = ["kxreg 1", 'key ""']
    for key, name, kind, value in values:
        lines += [f'key "{key}"', f'value "{name}" {kind} {value}']
    return "\n".join(lines) + "\n"


def settings_files():
    """Each file the programs read, with values of the user's that none of these runs would
    write back."""
    return {
        registry_file("plumera", "fenlo", "preprocessor.kxreg"): store_text([
            ("", "UndoTime", "dword", "45"), ("", "TmpDir", "sz", '"/home/user/tmp"'),
            ("MRU", "File1", "sz", '"/home/user/models/tunnel.pmxl"'),
            ("MRU", "File2", "sz", '"/home/user/models/slope.pmxl"')]),
        registry_file("plumera", "fenlo", "postprocessor.kxreg"): store_text([
            ("", "UserColors", "sz", '"1 2 3"'), ("Yajirushi", "Angle", "dword", "20")]),
        registry_file("plumera", "2d", "preprocessor.kxreg"): store_text([
            ("", "Kept", "dword", "2")]),
        registry_file("plumera", "2d", "solver.kxreg"): store_text([
            ("Solver", "DEBUG", "dword", "0")]),
        registry_file("vorizu", "solver.kxreg"): store_text([("", "Kept", "dword", "1")]),
        os.path.join(config_home(), "vorizu.ini"):
            "; the user's own notes\n[PostProcesser]\nFile1=/home/user/models/tunnel.pmx\n"
            "MDIMaximized=TRUE\n[PreProcessor]\nForcedWriteVer=7\n",
    }


def write_only_settings():
    for path, text in settings_files().items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o200)


def identities():
    return {p: (st.st_ino, st.st_size, st.st_mtime_ns, st.st_mode & 0o777)
            for p, st in ((p, os.stat(p)) for p in settings_files())}


def check_kept(before, after_what):
    now = identities()
    changed = [p for p in settings_files() if now[p] != before[p]]
    check(not changed, f"{after_what}: settings files replaced or changed: {changed}")


def check_told(said, program, files):
    """`program` said of each of `files`, and of any other it read, once that it cannot read it."""
    told = [f for f in settings_files() if f in said]
    for f in told:
        check(said.count(f) == 1, f"{program} named {f} other than once:\n{said[-3000:]}")
    missing = [f for f in files if f not in told]
    check(not missing, f"{program} did not name {missing}:\n{said[-3000:]}")
    check(said.count(NOTICE) == len(told) and said.count(NO_READ) == len(told),
          f"{program} did not say once per file that it cannot read it:\n{said[-3000:]}")


def window_run(s, program, model, title_part, shot, read, before):
    """`program` started on `model` and ended through its File menu, the settings files `read`
    kept whole and each named once."""
    run = run_and_end(s, lambda *args: start(s, *args), program, model, title_part, shot)
    check_kept(before, f"after {program}")
    check_told(run.output(), program, read)


def pre_run(s, model, before):
    # Shows: pre's frame over the excavation model, drawn, with the defaults' bars.
    window_run(s, "pre", model, "excavation", "pre-with-write-only-settings",
               [registry_file("plumera", "fenlo", "preprocessor.kxreg")], before)


def post_run(s, model, before):
    # Shows: Post's frame with the analysed square model's result windows.
    window_run(s, "Post", model, "square_mesh", "post-with-write-only-settings",
               [registry_file("plumera", "fenlo", "postprocessor.kxreg"),
                os.path.join(config_home(), "vorizu.ini")], before)


def runvik_run(model, before):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run(AS_USER + [kxaccept.binary("Runvik"), model], env=env, capture_output=True,
                       text=True, timeout=120 * kxaccept.load_factor())
    check(r.returncode == 0, f"Runvik failed ({r.returncode}): {r.stderr[-2000:]}")
    read = [registry_file("plumera", "2d", "preprocessor.kxreg"),
            registry_file("plumera", "2d", "solver.kxreg"), registry_file("vorizu", "solver.kxreg"),
            os.path.join(config_home(), "vorizu.ini")]
    check_kept(before, "after Runvik")
    check_told(r.stderr, "Runvik", read)


def scenario(s):
    analysed = s.solved_example("square_mesh.pmxl")  # with readable settings, before the rest
    model = os.path.join(s.examples(), "excavation.pmxl")
    write_only_settings()
    before = identities()
    pre_run(s, model, before)
    post_run(s, analysed, before)
    fresh = s.path("fresh.pmxl")
    shutil.copy(os.path.join(s.examples(), "square_mesh.pmxl"), fresh)
    runvik_run(fresh, before)
    for path, text in settings_files().items():
        os.chmod(path, 0o600)
        with open(path) as f:
            check(f.read() == text, f"{path} no longer holds what the user had in it")


kxaccept.main(scenario)
