#!/usr/bin/python3
# Restraints and loads of both construction steps of the excavation example, laid through pre's
# boundary-condition and load windows and their dialogs, saved and solved from the analysis
# menu. Step 1 (opened by the ForcedReadStep setting) gets a pressure on its ground surface;
# step 2 has its restraints released and made again by the automatic restraint, its base settled
# by a prescribed displacement and a pressure on the excavated surface. Post's data then show the
# confined column under exactly those loads: every node moves as the closed form says, and the
# reaction of the base (its normal stress integrated along it) balances the weight and the loads.
import os
import re
import shutil

import kxaccept
from kxaccept import check, wait_until

SETTLEMENT = -0.001
P1 = 20.0  # on the ground surface in step 1
P2 = 10.0  # on the excavated surface in step 2
RANGE = (-2.0, -2.0, 12.0, 12.0)  # the view every window is given: x0, y0, x1, y1


def registry_file(home):
    return os.path.join(home, "kx2d", "registry", "current_user", "software", "calbrendo",
                        "plumera", "fenlo", "preprocessor.kxreg")


def open_model(s, model, step=None):
    env = None
    if step is not None:
        # A configuration of its own whose ForcedReadStep opens the given step.
        home = s.path(f"config-step{step}")
        os.makedirs(os.path.dirname(registry_file(home)), exist_ok=True)
        with open(registry_file(home), "w") as f:
            f.write(f'kxreg 1\nkey ""\nvalue "ForcedReadStep" sz "{step}"\n')
        env = {"KX_CONFIG_HOME": home}
    pre = s.start("pre", model, env=env)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "excavation" in frame.name)
    return pre, frame


def command(s, frame, popup, item):
    """A menu command; done when its menu has closed (a click before that would only close it)."""
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def down(s):
    """The Down arrow key (the harness names only a few keys)."""
    s.atspi.Registry.generateKeyboardEvent(0xFF54, None, s.atspi.KEY_SYM)


def linear_load(s, pre, frame, window, x, y, pressure):
    """A linear load of `pressure` (normal, local) on the segment at world (x, y), its two
    values typed into the dialog's table."""
    window.pick(x, y)
    command(s, frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name="分布荷重設定", role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys",
               lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    for row in range(2):
        s.type_text(f"{pressure:g}")
        s.key("Return")
        if row == 0:
            down(s)
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the load dialog to close", lambda: not s.showing(dlg))


def save(s, frame, model, answer_keep=None, pre=None):
    before = os.path.getmtime(model)
    s.menu(frame, "ファイル(&F)", "上書き保存(&S)")
    if answer_keep:
        s.answer_box(pre, answer_keep, text="このステップ以降のデータを保持しますか？")
    s.wait_for_file(model, newer_than=before)


def node_values(dump):
    """(x, y, ux, uy, syy) of every node in postdump's listing."""
    out = []
    pattern = r"node \d+\s+x (\S+)\s+y (\S+)\s+ux (\S+)\s+uy (\S+)\s+sxx \S+\s+syy (\S+)"
    for m in re.finditer(pattern, dump):
        out.append(tuple(float(v) for v in m.groups()))
    return out


def base_reaction(nodes):
    """The vertical reaction of the base (y = 0, x from 0 to 10) per unit thickness: the
    normal stress along it integrated by Simpson's rule over its three nodes (exact for the
    quadratic elements)."""
    base = sorted((x, syy) for x, y, _, _, syy in nodes if abs(y) < 1e-9)
    check([x for x, _ in base] == [0.0, 5.0, 10.0], f"base nodes {base}")
    return -(10.0 / 6.0) * (base[0][1] + 4 * base[1][1] + base[2][1])


def scenario(s):
    model = s.path("excavation.pmxl")
    shutil.copy(os.path.join(s.examples(), "excavation.pmxl"), model)

    # Step 1: a pressure on the ground surface (y = 10).
    pre, frame = open_model(s, model, step=1)
    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    linear_load(s, pre, frame, loads, 5.0, 10.0, P1)
    s.screenshot("step1-loads")
    kxaccept.StepView(s, pre, frame, "境界(&P)", "拘束指定", RANGE)
    s.screenshot("step1-restraints")
    save(s, frame, model, answer_keep="はい(Y)", pre=pre)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(pre.wait_exit() == 0, "pre did not end")

    # Step 2, the last one, as an open shows it: its restraints released one by one, made again
    # by the automatic restraint, and the base settled.
    pre, frame = open_model(s, model)
    restraints = kxaccept.StepView(s, pre, frame, "境界(&P)", "拘束指定", RANGE)
    for x, y in ((5.0, 0.0), (10.0, 2.5), (0.0, 2.5), (0.0, 0.0), (10.0, 0.0)):
        restraints.pick(x, y)
        command(s, frame, "境界(&P)", "拘束解除(&D)")
    restraints.pick(6.0, 7.0)  # empty paper: nothing selected
    command(s, frame, "境界(&P)", "自動拘束(&A)")
    restraints.pick(5.0, 0.0)
    command(s, frame, "境界(&P)", "Y方向 面拘束(&Y)...")
    dlg = pre.window(name="面拘束設定 - Y方向", role="dialog")
    for name in ("端点① Uy", "端点② Uy"):
        s.replace_text(s.find(dlg, "text", name), f"{SETTLEMENT:g}")
    s.click(s.find(dlg, "push button", "OK"))
    wait_until("the restraint dialog to close", lambda: not s.showing(dlg))
    s.screenshot("step2-restraints")

    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    linear_load(s, pre, frame, loads, 5.0, 5.0, P2)
    s.screenshot("step2-loads")
    save(s, frame, model)

    dump = kxaccept.run_tool("pmxldump", model)
    # The lower layer's top: the nodes at (10, 5), (5, 5) and (0, 5) of step 2's decided mesh.
    check("edge load 8 7 5: 10 10 10 0 0 0" in dump, "step 2's pressure not in the solver input")
    check("restraint 1 code 2 0 -0.00100000005" in dump, "the base's settlement not in the input")

    # The analysis from the analysis menu, staying in pre.
    before = os.stat(model).st_mtime
    kxaccept.start_analysis(s, pre, frame, False)
    # A run that ends well stores the results in the model file and its driver ends. The file is
    # read only then: a reader holding it while the driver stores would refuse the store.
    def analysed_or_box():
        # A box from the run (a failure, a question) ends the wait with what it says.
        for box in pre.windows():
            if box.getRoleName() == "alert":
                return "box: " + " / ".join(s.text_of(l) for l in s.find_all(box, "label"))
        if (pre.children() or os.stat(model).st_mtime <= before
                or kxaccept.writer_holds(model)):
            return False
        return "steps analysed: 1 2" in kxaccept.run_tool("postdump", model)
    ended = wait_until("both steps analysed", analysed_or_box, timeout=120)
    check(ended is True, f"the run shows a {ended}")

    # The closed forms of the confined column (plane strain, E 5000, nu 0.35, unit weight 17).
    e, nu, gamma = 5000.0, 0.35, 17.0
    m = e * (1 - nu) / ((1 + nu) * (1 - 2 * nu))
    step1 = node_values(kxaccept.run_tool("postdump", model, "1"))
    check(len(step1) == 13, f"{len(step1)} nodes in step 1")
    for x, y, ux, uy, _ in step1:
        expected = -gamma * (10 * y - y * y / 2) / m - P1 * y / m
        check(abs(ux) < 1e-6 and abs(uy - expected) < 1e-3 * abs(P1 * 10 / m),
              f"step 1 at ({x}, {y}): ({ux}, {uy}), expected (0, {expected:.6g})")
    # Step 2 releases 40 % of what the removed layer pressed on the lower one (its weight and
    # step 1's pressure) and takes the new pressure, from the settled base up.
    step2 = node_values(kxaccept.run_tool("postdump", model, "2"))
    check(len(step2) == 8, f"{len(step2)} nodes in step 2")
    for x, y, ux, uy, _ in step2:
        released = 0.4 * (gamma * 5.0 + P1)
        expected = SETTLEMENT + (released - P2) * y / m
        check(abs(ux) < 1e-6 and abs(uy - expected) < 1e-3 * abs(P2 * 5 / m),
              f"step 2 at ({x}, {y}): ({ux}, {uy}), expected (0, {expected:.6g})")

    # The reactions balance the loads: in step 1 the base carries the column's weight and the
    # pressure; step 2 takes off 40 % of what the removed layer pressed down with and adds the new
    # pressure.
    weight = gamma * 10.0 * 10.0
    r1, r2 = base_reaction(step1), base_reaction(step2)
    expected1 = weight + P1 * 10.0
    expected2 = expected1 - 0.4 * (gamma * 5.0 * 10.0 + P1 * 10.0) + P2 * 10.0
    check(abs(r1 - expected1) < 1e-3 * expected1, f"step 1 base reaction {r1}, loads {expected1}")
    check(abs(r2 - expected2) < 1e-3 * expected2, f"step 2 base reaction {r2}, loads {expected2}")
    pre.check_running()


kxaccept.main(scenario)
