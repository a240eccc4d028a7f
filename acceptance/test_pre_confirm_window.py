#!/usr/bin/python3
# pre's confirmation window (作成 → 確認) on the meshed square block with its beams and wire, at the
# load window's scale about the point in its middle: the regions, the mesh, then the conditions
# over them: the members outlined with their letter boxes, the loads and restraints. 条件 off takes
# the members' boxes away and leaves the mesh.
# Evidence: the black pixels about the members' middles, the buttons' checked states,
# screenshots.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)  # the world the load window shows
MIDDLES = {"right beam": (10.0, 5.0), "top beam": (5.0, 10.0), "left wire": (0.0, 5.0)}
BUTTONS = ("push button", "toggle button", "check box")


def dark_around(s, at, point, r=8):
    """The nearly black pixels within r pixels of a world point."""
    x, y = at(*point)
    w, h, rgb = s.pixels((x - r, y - r, 2 * r + 1, 2 * r + 1))
    return sum(1 for i in range(0, len(rgb), 3) if max(rgb[i:i + 3]) < 60)


def confirmation(s, pre, frame):
    """Shows the confirmation screen from the load window with the world range set: the screen's
    drawing and the mapping of world points onto it."""
    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    s.menu(frame, "作成(&C)", "確認(&F)")
    conf = s.find(frame, name="確認", role=kxaccept.DRAWING_ROLES)
    return conf, loads.taken_by(conf)


def scenario(s):
    model = s.path("members.pmxl")
    kxaccept.run_tool("beam_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "members -" in frame.name)
    conf, at = confirmation(s, pre, frame)
    shown = wait_until("the members drawn with their boxes", lambda: (lambda d: d if all(
        n > 40 for n in d.values()) else None)({k: dark_around(s, at, p)
                                                for k, p in MIDDLES.items()}))
    print(f"black pixels about the members' middles with the conditions: {shown}")
    s.screenshot("confirmation-conditions-over-the-mesh")

    conditions = s.find(frame, BUTTONS, "条件")
    mesh = s.find(frame, BUTTONS, "ﾒｯｼｭ")
    check(s.has_state(mesh, s.atspi.STATE_CHECKED), "ﾒｯｼｭ is unchecked")
    s.click(conditions)
    wait_until("条件 unchecked", lambda: not s.has_state(conditions, s.atspi.STATE_CHECKED))
    bare = wait_until("the members' boxes gone", lambda: (lambda d: d if all(
        d[k] + 20 < shown[k] for k in d) else None)({k: dark_around(s, at, p)
                                                     for k, p in MIDDLES.items()}))
    print(f"black pixels about the members' middles without the conditions: {bare}")
    s.screenshot("confirmation-mesh-only")
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the confirmation window hidden", lambda: not s.showing(conf))

    pre.check_running()


kxaccept.main(scenario)
