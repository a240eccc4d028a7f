#!/usr/bin/python3
# A model made by hand in pre through its menus, dialogs and clicks: a rectangle with a middle
# line drawn in the drawing window; in the region window every closed area recognised (two
# regions); the physical model set to elasto-plastic Huber-Von Mises; two materials typed into
# the material editor (their files land in the material library); each region clicked and given
# its material, the regions then showing their two brushes; the base made a wire and its set
# dialog shown; convergence set to two increments. The saved file holds the two regions with
# materials 1 and 2, the two materials' values and the settings.
import os

import kxaccept
from kxaccept import check, wait_until

BLUE = (0, 0, 255)  # brush 0: material 1
RED = (255, 0, 0)  # brush 1: material 2
NO_MATERIAL = (220, 220, 220)  # a region without a material: none of the materials' colours
RANGE = (-2.0, -2.0, 12.0, 12.0)  # the world range both windows show: x0, y0, x1, y1


def pixels_of(image, colour):
    w, h, rgb = image
    want = bytes(colour)
    return [(i // 3 % w, i // 3 // w) for i in range(0, len(rgb), 3) if rgb[i:i + 3] == want]


def middle_row(points):
    """The median row of a colour's pixels: a region's fill decides it, not the key points'
    small marks of the same colour."""
    ys = sorted(p[1] for p in points)
    return ys[len(ys) // 2]


def draw_geometry(s, pre, frame):
    view = kxaccept.StepView(s, pre, frame, "作図(&D)", "作図", RANGE)
    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    for x, y in ((0, 0), (10, 0), (10, 10), (0, 10), (0, 0)):
        s.click_at(*view.at(x, y))
    s.key("Escape")
    # The middle line: its ends split the two sides.
    s.click_at(*view.at(0, 5))
    s.click_at(*view.at(10, 5))
    s.key("Escape")


def scenario(s):
    env = dict(os.environ, XDG_DATA_HOME=s.path("data"))
    pre = s.start("pre", env=env)
    frame = pre.window(role="frame")
    draw_geometry(s, pre, frame)

    # The region window shows the same world range.
    view = kxaccept.StepView(s, pre, frame, "解析域(&S)", "解析域指定", RANGE)
    area = view.area
    s.menu(frame, "解析域(&R)", "閉領域をすべて認識(&A)")
    unassigned = wait_until("the regions painted", lambda: (lambda i: i if len(
        pixels_of(i, NO_MATERIAL)) > 5000 else None)(s.pixels(s.extents(area))))
    # Not in the first material's colour: assigning it must change what the user sees. (The key
    # points' filled marks share that blue: a few small squares, not a region's fill.)
    blue = len(pixels_of(unassigned, BLUE))
    check(blue < 1500, f"regions without a material painted as material 1 ({blue} blue pixels)")
    s.screenshot("regions-without-material")
    lower, upper, base = view.at(5, 2.5), view.at(5, 7.5), view.at(5, 0)

    dialog, criterion = kxaccept.open_plastic_criteria(s, pre, frame)
    s.click(s.shown_item(frame, "Huber-Von Mises"))
    wait_until("Huber-Von Mises chosen", lambda: criterion.name == "Huber-Von Mises")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the physical model dialog to close", lambda: not s.showing(dialog))

    s.menu(frame, "解析(&A)", "材料値(&M)...")
    # A model without materials: the editor says so first.
    s.answer_box(pre, "OK", text="材料がひとつも登録されていません。")
    dialog = pre.window(name="材料値の設定", role="dialog")
    s.new_material(pre, dialog, "sand", [("ﾔﾝｸﾞ率", "30000"), ("ﾎﾟｱｿﾝ比", "0.3"), ("厚み", "1"), ("比重", "18"),
                                      ("σy", "1000")])
    s.new_material(pre, dialog, "clay", [("ﾔﾝｸﾞ率", "8000"), ("ﾎﾟｱｿﾝ比", "0.35"), ("厚み", "1"), ("比重", "17"),
                                      ("σy", "2000")])
    s.screenshot("material-editor")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the material editor to close", lambda: not s.showing(dialog))
    library = s.path("data", "kx2d", "material")
    wait_until("the material files", lambda: sorted(os.listdir(library)) == [
        "clay.quivat", "sand.quivat"] if os.path.isdir(library) else None)

    for point, name in ((lower, "sand"), (upper, "clay")):
        s.click_at(*point)
        s.menu(frame, "解析域(&R)", "材料指定(&M)...")
        dialog = pre.window(name="材料の指定", role="dialog")
        s.replace_text(s.name_field(dialog), name)
        s.click(s.find(dialog, "push button", "OK"))
        wait_until("the material dialog to close", lambda: not s.showing(dialog))
    s.key("Escape")
    painted = wait_until("both brushes painted", lambda: (lambda i: i if len(
        pixels_of(i, RED)) > 200 and len(pixels_of(i, BLUE)) > 200 else None)(
            s.pixels(s.extents(area))))
    s.screenshot("regions-with-materials")
    blue, red = middle_row(pixels_of(painted, BLUE)), middle_row(pixels_of(painted, RED))
    check(blue > red, f"material 1 (row {blue}) is not below material 2 (row {red})")

    # The base becomes a wire of set 1; its set dialog shows the set.
    s.click_at(*base)
    s.menu(frame, "解析域(&R)", "ワイヤー指定(&W)...")
    dialog = pre.window(name="材質番号", role="dialog")
    s.replace_text(s.find(dialog, "text", "材質番号"), "1")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the number dialog to close", lambda: not s.showing(dialog))
    s.menu(frame, "解析(&A)", "ワイヤー定数(&L)...")
    dialog = pre.window(name="ワイヤー定数設定", role="dialog")
    s.screenshot("wire-sets")
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the wire dialog to close", lambda: not s.showing(dialog))

    s.menu(frame, "解析(&A)", "収束設定(&C)...")
    dialog = pre.window(name="収束設定", role="dialog")
    s.replace_text(s.find(dialog, "text", "荷重増分数"), "2")
    s.click(s.find(dialog, "push button", "増分(&I)..."))
    shares = pre.window(name="荷重増分", role="dialog")
    s.click(s.find(shares, "push button", "既定値(&D)"))
    s.click(s.find(shares, "push button", "OK"))
    wait_until("the shares dialog to close", lambda: not s.showing(shares))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the convergence dialog to close", lambda: not s.showing(dialog))

    saved = s.path("by-hand.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    with open(s.path("by-hand.dump.txt"), "w") as f:
        f.write(dump)
    lines = [l.strip() for l in dump.splitlines()]
    header = next(l for l in lines if l.startswith("header:")).split()[1:]
    check(header[9] == "2", f"material model {header[9]} saved, not 2 (Huber-Von Mises)")
    # Young's modulus, Poisson's ratio, thickness, unit weight and the von Mises strength σy.
    materials = [l.split()[2:7] for l in lines if l.startswith("material ")]
    check(materials[:2] == [["30000", "0.300000012", "1", "18", "1000"],
                            ["8000", "0.349999994", "1", "17", "2000"]],
          f"materials saved as {materials}")
    # region N: turning, first and last element, material, number ... loops
    regions = [l.split() for l in lines if l.startswith("region ")]
    check(sorted(int(r[5]) for r in regions) == [1, 2], f"regions saved as {regions}")
    check(any(l.startswith("increments: 0.5 0.5") for l in lines), "two equal increments not saved")
    for name in ("sand", "clay"):
        check(f'name "{name}"' in dump, f"the material {name} is not in the saved file")
    pre.check_running()


kxaccept.main(scenario)
