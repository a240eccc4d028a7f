#!/usr/bin/python3
# pre's member marks: on the square block with beams along its right side and its top and a wire
# along its left side, the load window draws each member as an outlined line with its letter box
# ("M" beam, "T" wire: a black-framed box of the set colour) at its middle. 設定 → 線状部材マーク
# 表示 hides the boxes and shows them again; the outlined lines stay. Evidence: the black pixels
# around each member's middle with the marks shown and hidden, screenshots.
import kxaccept
from kxaccept import check, wait_until

RANGE = (-2.0, -2.0, 12.0, 12.0)  # the world the load window shows: x0, y0, x1, y1
MIDDLES = {"right beam": (10.0, 5.0), "top beam": (5.0, 10.0), "left wire": (0.0, 5.0)}


def dark_around(s, view, point, r=8):
    """The nearly black pixels within r pixels of a world point."""
    x, y = view.at(*point)
    w, h, rgb = s.pixels((x - r, y - r, 2 * r + 1, 2 * r + 1))
    return sum(1 for i in range(0, len(rgb), 3) if max(rgb[i:i + 3]) < 60)


def scenario(s):
    model = s.path("members.pmxl")
    kxaccept.run_tool("beam_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "members -" in frame.name)
    loads = kxaccept.StepView(s, pre, frame, "荷重(&L)", "荷重指定", RANGE)
    shown = wait_until("the members drawn", lambda: (lambda d: d if all(
        n > 40 for n in d.values()) else None)({k: dark_around(s, loads, p)
                                                for k, p in MIDDLES.items()}))
    print(f"black pixels about the members' middles, marks shown: {shown}")
    s.screenshot("member-marks-shown")

    s.menu(frame, "設定(&S)", "線状部材マーク表示(&B)")
    hidden = wait_until("the boxes hidden", lambda: (lambda d: d if all(
        d[k] + 20 < shown[k] for k in d) else None)({k: dark_around(s, loads, p)
                                                     for k, p in MIDDLES.items()}))
    print(f"black pixels about the members' middles, marks hidden: {hidden}")
    s.screenshot("member-marks-hidden")
    # The outlined lines stay: black across each member's run beside its middle.
    check(loads.solid((10.0, 1.0), (10.0, 3.0)), "the right beam is gone with its mark")
    check(loads.solid((1.0, 10.0), (3.0, 10.0)), "the top beam is gone with its mark")

    s.menu(frame, "設定(&S)", "線状部材マーク表示(&B)")
    again = wait_until("the boxes back", lambda: (lambda d: d if all(
        abs(d[k] - shown[k]) <= 4 for k in d) else None)({k: dark_around(s, loads, p)
                                                          for k, p in MIDDLES.items()}))
    print(f"black pixels about the members' middles, marks shown again: {again}")
    s.screenshot("member-marks-shown-again")
    pre.check_running()


kxaccept.main(scenario)
