#!/usr/bin/python3
# pre imports a drawing into the excavation example from its File menu: the drawing file
# chosen in the file dialog, one of its two layers unchecked in the read settings dialog, the
# scale ratio 2 : 1 and a reference point typed in; the saved model holds the drawing's outline
# beside the example (pmxldump), not the unchecked layer's circle. A drawing whose block inserts
# itself, and a drawing of a million layers, are refused with their messages before any layer is
# offered (the million-layer one with the words of dxfimport), and the model saved after them is
# the same as before.
import os
import subprocess

import ezdxf

import kxaccept
from kxaccept import check, wait_until


def write_drawings(s):
    drawing = s.path("outline.dxf")
    d = ezdxf.new("R2000")
    d.layers.add("Ground")
    d.layers.add("Notes")
    m = d.modelspace()
    # In drawing units of half a metre: a 4 x 5 pit outline with a bowed side.
    m.add_lwpolyline([(0, 0, 0), (8, 0, 0), (8, 10, 0.25), (0, 10, 0)], format="xyb",
                     close=True, dxfattribs={"layer": "Ground"})
    m.add_circle((4, 5), 1, dxfattribs={"layer": "Notes"})
    d.saveas(drawing)
    hostile = s.path("hostile.dxf")
    h = ezdxf.new("R2000")
    b = h.blocks.new("LOOP")
    b.add_line((0, 0), (1, 0))
    b.add_blockref("LOOP", (1, 1))
    h.modelspace().add_blockref("LOOP", (0, 0))
    h.saveas(hostile)
    # A million layers in the layer table (about 30 MB).
    layers = s.path("layers.dxf")
    with open(layers, "w") as f:
        f.write("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n")
        f.writelines(f"0\nLAYER\n2\nLayer{i}\n70\n0\n62\n7\n" for i in range(1000000))
        f.write("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")
    return drawing, hostile, layers


def refused_without_dialog(s, pre, frame, drawing, shot=None):
    """Imports the drawing through the File menu; returns the refusal's text, checking that no
    read settings dialog came before it."""
    s.menu(frame, "ファイル(&F)", "DXFファイル読み込み(&D)...")
    s.file_dialog(pre, drawing)
    box = pre.window(role=("alert", "dialog"))
    check(box.name != "DXFファイルの読み込み設定", f"the layers of {drawing} were offered")
    if shot:
        s.screenshot(shot)
    return s.answer_box(pre, "OK", text=None)


def geometry(dump):
    # pre opens the example at its last step, the second; the import goes into that step.
    return kxaccept.key_points(dump), kxaccept.step_segment_ends(dump, 2)


def scenario(s):
    drawing, hostile, many_layers = write_drawings(s)
    model = os.path.join(s.examples(), "excavation.pmxl")
    before_keys, before_segments = geometry(kxaccept.run_tool("pmxldump", model))
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)

    s.menu(frame, "ファイル(&F)", "DXFファイル読み込み(&D)...")
    s.file_dialog(pre, drawing)
    dialog = pre.window(name="DXFファイルの読み込み設定", role="dialog")
    layers = {i.name: i for i in s.find_all(dialog, "list item")}
    check({"Ground", "Notes"} <= set(layers), f"the layer list shows {sorted(layers)}")
    for item in layers.values():
        check(s.has_state(item, s.atspi.STATE_CHECKED), f"{item.name} is not checked at first")
    notes = layers["Notes"]
    x, y, w, h = s.extents(notes)
    s.click_at(x + 10, y + h // 2)  # its check box
    wait_until("Notes unchecked", lambda: not s.has_state(notes, s.atspi.STATE_CHECKED))
    s.replace_text(s.find(dialog, "text", "DXFスケール(&D)"), "2")
    s.replace_text(s.find(dialog, "text", "基準点のX座標(&X)"), "12")
    s.screenshot("dxf-dialog")
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the read settings dialog to close", lambda: not s.showing(dialog))

    saved = s.path("imported.pmxl")
    s.save_model_as(pre, frame, saved)
    # The outline lies beside the example, out of the drawing window's view: the overview
    # shows the whole model.
    s.menu(frame, "ズーム(&Z)", "全体図(&O)")
    s.screenshot("imported")
    keys, segments = geometry(kxaccept.run_tool("pmxldump", saved))
    added = [(round(x, 4), round(y, 4)) for x, y in keys[len(before_keys):]]
    check(keys[:len(before_keys)] == before_keys, "the example's key points moved")
    check(sorted(added) == [(12.0, 0.0), (12.0, 5.0), (16.0, 0.0), (16.0, 5.0)],
          f"key points {added} added, not the outline's four corners at x 12 to 16")
    check(len(segments) == len(before_segments) + 4,
          f"{len(segments) - len(before_segments)} segments added, not the outline's four")

    # The blocks are counted before any layer is offered.
    said = refused_without_dialog(s, pre, frame, hostile)
    check("自分自身を挿入" in said, f"the refusal says {said!r}")

    program = subprocess.run([kxaccept.binary("dxfimport"), many_layers, s.path("layers.pmxl")],
                             capture_output=True, text=True, timeout=120)
    check(program.returncode == 2, f"dxfimport ended with {program.returncode}")
    # "dxfimport: FILE: MESSAGE"
    message = program.stderr.strip().split(": ", 2)[-1]
    check("画層とブロックが多すぎます" in message, f"dxfimport says {program.stderr!r}")
    # The box: the caption "DXFファイルの読み込み", the refusal in Japanese, whole; an OK button.
    said = refused_without_dialog(s, pre, frame, many_layers, "million-layers-refused")
    check(said == message, f"pre says {said!r}, dxfimport {message!r}")
    again = s.path("after-refusal.pmxl")
    s.save_model_as(pre, frame, again)
    check(geometry(kxaccept.run_tool("pmxldump", again)) == (keys, segments),
          "the refused drawing changed the model")
    pre.check_running()


kxaccept.main(scenario)
