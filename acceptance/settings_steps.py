# Steps the settings scripts share: where the settings files lie, and a window program started on
# a model, seen with it and ended through its File menu.
import os

from kxaccept import check, wait_until

QUICK = 15  # seconds for a start and a menu (the harness stretches it on a loaded machine)


def config_home():
    return os.environ.get("KX_CONFIG_HOME") or os.environ["XDG_CONFIG_HOME"]


def registry_file(*parts):
    return os.path.join(config_home(), "kx2d", "registry", "current_user", "software", "calbrendo",
                        *parts)


def ini_file():
    return os.path.join(config_home(), "vorizu.ini")


def run_and_end(s, start, program, model, title_part, shot):
    """`program` started on `model` by `start(program, model)`, its title waited for until it
    holds `title_part`, a screenshot `shot` kept, and ended through its File menu with status 0:
    the ended program."""
    run = start(program, model)
    frame = run.window(role="frame", timeout=QUICK)
    wait_until(f"the model's name in {program}'s title", lambda: title_part in (frame.name or ""))
    s.screenshot(shot)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(run.wait_exit() == 0, f"{program} ended with {run.proc.returncode}")
    return run
