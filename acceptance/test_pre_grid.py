#!/usr/bin/python3
# pre's grid dialog, opened from the Settings menu: a finer pitch and drawing along the grid,
# taken with OK. The drawing window then shows the finer grid (twice the grid lines' pixels),
# and a segment drawn with two clicks anywhere has its ends on grid points in the saved file.
# The pitch is saved with the model, also while another step window is active, and comes back
# in the grid dialog of the model opened again from the command line and from the File menu.
import kxaccept
from kxaccept import check, wait_until

PITCH = 5.0


def grid_pixels(s, area):
    # The drawing's right half: the palette floats over its upper left corner.
    x, y, w, h = s.extents(area)
    image = s.pixels((x + w // 2, y, w - w // 2, h))
    return kxaccept.count_unlike(image, kxaccept.commonest_colour(image))


def saved_pitch(path):
    # The view record: origin x and y, four grid values, the pitch in x and y, the scale.
    dump = kxaccept.run_tool("pmxldump", path)
    views = [line.split()[1:] for line in dump.splitlines() if line.strip().startswith("view:")]
    check(len(views) == 1, f"{len(views)} view records in {path}")
    return tuple(float(v) for v in views[0][6:8])


def shown_pitch(s, program, frame):
    # The pitch in the grid dialog of `frame`'s drawing window, closed again with Cancel.
    s.menu(frame, "設定(&S)", "方眼紙設定(&G)...")
    dialog = program.window(name="方眼紙設定", role="dialog")
    pitch = tuple(s.text_of(s.find(dialog, "text", label))
                  for label in ("Ｘ方向方眼紙目盛長(&X)", "Ｙ方向方眼紙目盛長(&Y)"))
    return dialog, pitch


def check_reopened(s, program, name):
    # `program` shows the model saved as `name`; its grid dialog shows the saved pitch.
    frame = program.window(role="frame")
    wait_until(f"{name} in pre's title", lambda: frame.name.startswith(name))
    dialog, pitch = shown_pitch(s, program, frame)
    s.screenshot(f"reopened-{name}")
    check(pitch == (f"{PITCH:.3f}",) * 2, f"the reopened {name} shows the pitch {pitch}")
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the grid dialog to close", lambda: not s.showing(dialog))
    program.check_running()


def scenario(s):
    pre = s.start("pre")
    frame = pre.window(role="frame")
    area = s.find(frame, name="作図", role=kxaccept.DRAWING_ROLES)
    before = wait_until("the grid drawn", lambda: grid_pixels(s, area))

    s.menu(frame, "設定(&S)", "方眼紙設定(&G)...")
    dialog = pre.window(name="方眼紙設定", role="dialog")
    shown = s.find(dialog, "check box", "方眼紙を表示する(&V)")
    check(s.has_state(shown, s.atspi.STATE_CHECKED), "the grid is not shown at the start")
    s.replace_text(s.find(dialog, "text", "Ｘ方向方眼紙目盛長(&X)"), f"{PITCH:g}")
    s.replace_text(s.find(dialog, "text", "Ｙ方向方眼紙目盛長(&Y)"), f"{PITCH:g}")
    along = s.find(dialog, "check box", "方眼紙に沿って作図する(&A)")
    s.click(along)
    wait_until("drawing along the grid ticked",
               lambda: s.has_state(along, s.atspi.STATE_CHECKED))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the grid dialog to close", lambda: not s.showing(dialog))

    # Half the pitch: about twice the grid lines.
    after = wait_until("the finer grid drawn",
                       lambda: (lambda n: n if n > 1.6 * before else None)(grid_pixels(s, area)))
    s.screenshot("finer-grid")
    check(after < 2.6 * before, f"{after} grid pixels after halving the pitch, {before} before")

    tool = s.tool_button(frame, "線分")
    s.click(tool)
    wait_until("the segment tool chosen", lambda: s.has_state(tool, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    # Points off the grid lines (a grid cell is some 30 pixels wide): the clicks go to the
    # nearest grid points.
    s.click_at(x + w * 3 // 10 + 7, y + h * 6 // 10 + 11)
    s.click_at(x + w * 6 // 10 - 9, y + h * 4 // 10 + 5)
    s.key("Escape")
    s.screenshot("segment-on-grid")

    saved = s.path("grid.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    keys = kxaccept.key_points(dump)
    check(len(keys) == 2 and kxaccept.step_segment_ends(dump, 1) == [(1, 2)],
          f"key points {keys} saved, not the two ends of one segment")
    for px, py in keys:
        for v in (px, py):
            check(abs(v / PITCH - round(v / PITCH)) < 1e-4,
                  f"the key point ({px}, {py}) is not on the {PITCH:g} grid")
    check(keys[0] != keys[1], "both clicks went to one grid point")
    check(saved_pitch(saved) == (PITCH, PITCH), f"{saved_pitch(saved)} saved as the pitch")

    # A changed model saved while another step window is active: the drawing window's pitch all
    # the same.
    s.click_at(x + w * 3 // 10 + 7, y + h * 4 // 10 + 5)
    s.click_at(x + w * 6 // 10 - 9, y + h * 6 // 10 + 11)
    s.key("Escape")
    wait_until("the model changed", lambda: "(更新)" in frame.name)
    s.menu(frame, "作成(&C)", "解析域(&S)")
    wait_until("the region window active", lambda: "[解析域" in frame.name)
    regions = s.path("regions.pmxl")
    s.save_model_as(pre, frame, regions)
    check(saved_pitch(regions) == (PITCH, PITCH),
          f"{saved_pitch(regions)} saved as the pitch from the region window")
    pre.check_running()

    # Opened again from the command line, and from the File menu of a new pre.
    by_line = s.start("pre", saved)
    check_reopened(s, by_line, "grid")
    by_menu = s.start("pre")
    menu_frame = by_menu.window(role="frame")
    s.menu(menu_frame, "ファイル(&F)", "開く(&O)...")
    s.file_dialog(by_menu, regions)
    # The first pre still holds the model: opened read-only.
    s.answer_box(by_menu, "はい(Y)", role="alert")
    check_reopened(s, by_menu, "regions")


kxaccept.main(scenario)
