#!/usr/bin/python3
# Post on a model file that holds solver input and results but no drawing (no key points): the
# deformation window shows the mesh across most of its drawing area, the overview shows it
# too, and with 倍率をそろえる on, a scale set by hand in one window (ズーム → 倍率の設定) is the
# scale of the other windows.
import kxaccept
from kxaccept import check, wait_until

BLOCK = 10.0  # the block's width and height in model units


def drawn_box(image):
    """The bounding box (left, top, right, bottom) of what differs from the background, in
    the left four fifths of the window (the scale bar lies at its right)."""
    image = kxaccept.crop(image, 0, 0, 0.8, 1)
    w, h, _ = image
    background = kxaccept.commonest_colour(image)
    xs, ys = [], []
    for i, c in enumerate(kxaccept.colours_of(image)):
        if c != background:
            xs.append(i % w)
            ys.append(i // w)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def drawing(s, frame, title):
    area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
    wait_until(f"the {title} window at a usable size", lambda: s.extents(area)[3] >= 150)
    return area


def mesh_box(s, area, what, wanted):
    """The drawn box in the window once `wanted` holds for it."""
    def found():
        box = drawn_box(s.pixels(s.extents(area)))
        return box if box and wanted(box) else None
    return wait_until(what, found)


def scenario(s):
    model = s.path("mesh_only.pmxl")
    kxaccept.run_tool("block_model", "4", model)
    kxaccept.run_offscreen("Runvik", model)
    summary = kxaccept.run_tool("postdump", model)
    check("key points 0" in summary or "0 key points" in summary,
          f"the fixture has a drawing:\n{summary}")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "mesh_only.pmxl" in frame.name)

    # The deformation window: the mesh across most of the drawing area, not a few pixels in a
    # corner.
    area = drawing(s, frame, "変形図")
    _, _, w, h = s.extents(area)
    box = mesh_box(s, area, "the mesh drawn across the window",
                   lambda b: max(b[2] - b[0], b[3] - b[1]) > min(w, h) // 2)
    print(f"deformation window {w}x{h}: mesh drawn over {box}")
    s.screenshot("mesh-only-deformation")

    # The overview shows the model, not a grey square.
    shown = s.menu_item(frame, "表示(&V)", "全体図(&O)")
    if not s.has_state(shown, s.atspi.STATE_CHECKED):
        s.menu(frame, "表示(&V)", "全体図(&O)")
    overview = post.window(name="全体図(Post)")
    wait_until("the overview at its size", lambda: s.extents(overview)[2] >= 100)
    ow = wait_until("the model in the overview", lambda: (
        lambda i: i if kxaccept.count_unlike(i, kxaccept.commonest_colour(i)) > 400 else None)(
            s.pixels(s.extents(overview))))
    print(f"overview: {kxaccept.count_unlike(ow, kxaccept.commonest_colour(ow))} pixels drawn")
    s.screenshot("mesh-only-overview")
    # Put away again: it floats over the windows measured below.
    s.menu(frame, "表示(&V)", "全体図(&O)")
    wait_until("the overview hidden", lambda: not s.showing(overview))

    # A scale set by hand with 倍率をそろえる on reaches the other windows: the values window
    # (which marks every node) beside the deformation window, set in the deformation window.
    s.menu(frame, "表示(&V)", "各種成分の値出力(&V)")
    values = drawing(s, frame, "値出力")
    s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")
    wait_until("the windows tiled", lambda: s.extents(area)[2] < 800)
    mesh_box(s, values, "the nodes in the values window", lambda b: True)
    x, y, w, h = s.extents(area)
    s.click_at(x + w - 10, y + 10)
    linked = s.menu_item(frame, "ズーム(&Z)", "倍率をそろえる(&T)")
    check(s.has_state(linked, s.atspi.STATE_CHECKED), "倍率をそろえる is not on")
    s.menu(frame, "ズーム(&Z)", "倍率の設定(&M)...")
    dlg = post.window(name="スケールの変更", role="dialog")
    s.click(s.find(dlg, "push button", "変更(M)"))
    pad = wait_until("the keypad's field", lambda: next(
        (t for d in post.windows() if s.showing(d) for t in s.find_all(d, "text")
         if t.getState().contains(s.atspi.STATE_EDITABLE) and s.extents(t)[2] > 0), None))
    s.replace_text(pad, "12")
    keypad = next(d for d in post.windows() if s.showing(d) and s.find_all(d, "text")
                  and pad in s.find_all(d, "text"))
    s.click(s.find(keypad, "push button", "OK"))
    wait_until("the scale dialogs closed",
               lambda: not any(s.showing(d) for d in post.windows() if d.name == "スケールの変更"))
    # 12 pixels a unit: the 10-unit block is 120 pixels wide in the window set by hand ...
    near = lambda b: abs((b[2] - b[0]) - 12 * BLOCK) <= 8
    box = mesh_box(s, area, "the mesh at the scale set by hand", near)
    print(f"deformation window at scale 12: {box}")
    # ... and in the values window.
    box = mesh_box(s, values, "the values window at the same scale", near)
    print(f"values window: {box}")
    s.screenshot("mesh-only-linked-scale")
    post.check_running()


kxaccept.main(scenario)
