#!/usr/bin/python3
# The whole road from an empty pre to results in Post, through windows only: a 10 x 10 rectangle
# with a middle line drawn on a 5 m grid; both closed areas recognised as regions; the physical
# model set; two materials typed into the material editor and given to the regions; the sides and
# base restrained by the automatic restraint; a pressure on the top; the division counts by the
# overall level; the mesh generated and decided; the confirmation window; the analysis from the
# analysis menu, which switches to Post. The results hold the mesh's nodes and the analysed step,
# and every node moves as the closed form of the confined two-layer column says: the top pushed
# down by the pressure.
import os
import re

import kxaccept
from kxaccept import check, wait_until

CREATE = "作成(&C)"
RANGE = (-2.0, -2.0, 12.0, 12.0)  # the view every window is given: x0, y0, x1, y1
PITCH = 5.0
PRESSURE = 50.0
SAND = (30000.0, 0.3, 18.0)  # Young's modulus, Poisson's ratio, unit weight
CLAY = (8000.0, 0.35, 17.0)


def command(s, frame, popup, item):
    """A menu command; done when its menu has closed (a click before that would only close it)."""
    s.menu(frame, popup, item)
    wait_until(f"the menu of {item!r} to close", lambda: not s._popup_item(frame, item))


def down(s):
    """The Down arrow key (the harness names only a few keys)."""
    s.atspi.Registry.generateKeyboardEvent(0xFF54, None, s.atspi.KEY_SYM)


def close_with(s, dialog, button, what):
    s.click(s.find(dialog, "push button", button))
    wait_until(f"the {what} to close", lambda: not s.showing(dialog))


def draw(s, pre, frame):
    """The rectangle and its middle line, drawn along a grid of PITCH so that the clicks land on
    the corners exactly."""
    s.menu(frame, "設定(&S)", "方眼紙設定(&G)...")
    dialog = pre.window(name="方眼紙設定", role="dialog")
    s.replace_text(s.find(dialog, "text", "Ｘ方向方眼紙目盛長(&X)"), f"{PITCH:g}")
    s.replace_text(s.find(dialog, "text", "Ｙ方向方眼紙目盛長(&Y)"), f"{PITCH:g}")
    along = s.find(dialog, "check box", "方眼紙に沿って作図する(&A)")
    if not s.has_state(along, s.atspi.STATE_CHECKED):
        s.click(along)
    wait_until("drawing along the grid ticked", lambda: s.has_state(along, s.atspi.STATE_CHECKED))
    close_with(s, dialog, "OK", "grid dialog")

    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    for x, y in ((0, 0), (10, 0), (10, 10), (0, 10), (0, 0)):
        s.click_at(*view.at(x, y))
    s.key("Escape")
    s.click_at(*view.at(0, 5))
    s.click_at(*view.at(10, 5))
    s.key("Escape")
    # The grid lies under every line: a dotted grid line leaves white gaps, a drawn line none.
    wait_until("the lines painted", lambda: view.solid((1, 5), (9, 5)) and view.solid(
        (10, 1), (10, 9)) and view.solid((0, 1), (0, 9)) and view.solid((1, 10), (9, 10)))
    s.screenshot("drawing")


def regions_and_materials(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    command(s, frame, "解析域(&R)", "閉領域をすべて認識(&A)")

    s.menu(frame, "解析(&A)", "物理モデルの設定(&P)...")
    dialog = pre.window(name="物理モデル", role="dialog")
    s.click(s.find(dialog, "radio button", "弾塑性(&P)"))
    # The combo boxes are named by the item they show: the second is the elasto-plastic one.
    criterion = wait_until("the criterion lists", lambda: (lambda c: c[1] if len(c) == 2 else None)(
        s.find_all(dialog, "combo box")))
    wait_until("the criterion list enabled", lambda: s.has_state(criterion, s.atspi.STATE_ENABLED))
    s.click(criterion)
    s.click(wait_until("the criterion's list", lambda: s.shown_item(frame, "Huber-Von Mises")))
    wait_until("Huber-Von Mises chosen", lambda: criterion.name == "Huber-Von Mises")
    strain = s.find(dialog, "radio button", "平面ﾋｽﾞﾐ(&R)")
    s.click(strain)
    wait_until("plane strain chosen", lambda: s.has_state(strain, s.atspi.STATE_CHECKED))
    close_with(s, dialog, "OK", "physical model dialog")

    s.menu(frame, "解析(&A)", "材料値(&M)...")
    # A model without materials: the editor says so first.
    s.answer_box(pre, "OK", text="材料がひとつも登録されていません。")
    dialog = pre.window(name="材料値の設定", role="dialog")
    for name, (e, nu, gamma), strength in (("sand", SAND, 1000), ("clay", CLAY, 2000)):
        s.new_material(pre, dialog, name, [("ﾔﾝｸﾞ率", f"{e:g}"), ("ﾎﾟｱｿﾝ比", f"{nu:g}"), ("厚み", "1"),
                                        ("比重", f"{gamma:g}"), ("σy", f"{strength:g}")])
    close_with(s, dialog, "OK", "material editor")

    for (x, y), name in (((5, 2.5), "sand"), ((5, 7.5), "clay")):
        view.pick(x, y)
        s.menu(frame, "解析域(&R)", "材料指定(&M)...")
        dialog = pre.window(name="材料の指定", role="dialog")
        s.replace_text(s.name_field(dialog), name)
        close_with(s, dialog, "OK", "material dialog")
    s.key("Escape")
    s.screenshot("regions-with-materials")


def conditions(s, pre, frame):
    restraints = kxaccept.StepView(s, pre, frame, "境界(&P)", "拘束指定", RANGE)
    command(s, frame, "境界(&P)", "自動拘束(&A)")
    s.screenshot("restraints")

    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    loads.pick(5.0, 10.0)
    command(s, frame, "荷重(&L)", "線形分布(&S)...")
    dlg = pre.window(name="分布荷重設定", role="dialog")
    table = s.find(dlg, "table")
    wait_until("the table to take the keys", lambda: s.has_state(table, s.atspi.STATE_FOCUSED))
    for row in range(2):
        s.type_text(f"{PRESSURE:g}")
        s.key("Return")
        if row == 0:
            down(s)
    close_with(s, dlg, "OK", "load dialog")
    s.screenshot("loads")


def mesh(s, pre, frame):
    s.menu(frame, CREATE, "調整(&C)")
    s.find(frame, name="調整指定", role=kxaccept.DRAWING_ROLES)
    s.menu(frame, "分割(&V)", "全体分割レベル(&L)...")
    dialog = pre.window(name="分割レベル設定", role="dialog")
    s.replace_text(s.find(dialog, "text", "分割ﾚﾍﾞﾙ"), "0")
    close_with(s, dialog, "OK", "level dialog")
    s.screenshot("divisions")

    s.menu(frame, CREATE, "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.screenshot("generated-mesh")
    s.click(decide)
    s.find(frame, "push button", "戻る")  # the cancel button's text once the mesh is decided
    s.escape_from_generation(frame)

    s.menu(frame, CREATE, "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    s.screenshot("confirmation")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation window hidden", lambda: not s.showing(conf))


def node_values(dump):
    """(x, y, ux, uy) of every node in postdump's listing."""
    pattern = r"node \d+\s+x (\S+)\s+y (\S+)\s+ux (\S+)\s+uy (\S+)"
    return [tuple(float(v) for v in m.groups()) for m in re.finditer(pattern, dump)]


def settlement(y):
    """The vertical displacement at height y of the confined two-layer column (plane strain):
    the strain sigma / M integrated from the fixed base, sigma from the pressure and the weight
    above, M = E (1 - nu) / ((1 + nu) (1 - 2 nu)) of each layer."""
    def modulus(material):
        e, nu = material[0], material[1]
        return e * (1 - nu) / ((1 + nu) * (1 - 2 * nu))

    lower, upper = SAND, CLAY  # (E, nu, unit weight), each 5 m thick
    m1, m2 = modulus(lower), modulus(upper)
    g1, g2 = lower[2], upper[2]
    # The stress in the upper layer at height t (5..10) and in the lower one at t (0..5).
    s_upper = lambda t: -(PRESSURE + g2 * (10.0 - t))
    s_lower = lambda t: -(PRESSURE + g2 * 5.0 + g1 * (5.0 - t))
    # Integrals of linear functions: the trapezium rule is exact.
    if y <= 5.0:
        return (s_lower(0.0) + s_lower(y)) / 2 * y / m1
    return ((s_lower(0.0) + s_lower(5.0)) / 2 * 5.0 / m1
            + (s_upper(5.0) + s_upper(y)) / 2 * (y - 5.0) / m2)


def scenario(s):
    env = dict(os.environ, XDG_DATA_HOME=s.path("data"))
    pre = s.start("pre", env=env)
    frame = pre.window(role="frame")
    draw(s, pre, frame)
    regions_and_materials(s, pre, frame)
    conditions(s, pre, frame)
    mesh(s, pre, frame)

    model = s.path("road.pmxl")
    s.save_model_as(pre, frame, model)
    s.menu(frame, "解析(&A)", "解析開始(&S)...")
    ask = pre.window(name="解析", role="dialog")
    switch = s.find(ask, "check box", "解析終了後ﾎﾟｽﾄﾌﾟﾛｾｯｻに切替(&X)")
    if not s.has_state(switch, s.atspi.STATE_CHECKED):
        s.click(switch)
    wait_until("the switch to Post ticked", lambda: s.has_state(switch, s.atspi.STATE_CHECKED))
    s.click(s.find(ask, "push button", "解析開始"))
    post = s.other_application("Post", timeout=120)
    post_frame = s.find(post, "frame")
    wait_until("the model in Post's title", lambda: "road.pmxl" in post_frame.name)
    s.screenshot("post")
    check(pre.wait_exit() == 0, f"pre ended with {pre.proc.returncode} on switching to Post")

    dump = kxaccept.run_tool("postdump", model)
    with open(s.path("road.postdump.txt"), "w") as f:
        f.write(dump)
    check("steps analysed: 1" in dump, f"the model holds no results:\n{dump[:600]}")
    counts = re.search(r"counts: (\d+) nodes, (\d+) elements", dump)
    check(counts and int(counts.group(1)) > 0 and int(counts.group(2)) > 2,
          f"no mesh in the results: {counts and counts.group(0)}")
    nodes = node_values(kxaccept.run_tool("postdump", model, "1"))
    check(len(nodes) == int(counts.group(1)), f"{len(nodes)} nodes listed in step 1")
    top = [n for n in nodes if abs(n[1] - 10.0) < 1e-6]
    check(top and all(uy < 0 for _, _, _, uy in top), f"the loaded top does not go down: {top}")
    # The confined column: sand (the lower region) and clay each settle under the pressure and
    # the weight above them, as the closed form says.
    for x, y, ux, uy in nodes:
        expected = settlement(y)
        check(abs(ux) < 1e-6 and abs(uy - expected) < 1e-3 * abs(settlement(10.0)),
              f"at ({x}, {y}): ({ux}, {uy}), expected (0, {expected:.6g})")

kxaccept.main(scenario)
