#!/usr/bin/python3
# Post's values window on a block with beams and a wire, analysed by Runvik: the wire table of a
# picked point goes when 表示 → ひずみ shows strains, and 図 → 数値の印刷 and 数値複写 are then
# disabled (the wire table lists stress-mode axial forces only), the clipboard left as it was;
# back in stress mode both are enabled again and 数値複写 brings the wire table back with its
# picked point and copies its row.
import subprocess

import kxaccept
from kxaccept import check, table_cells, wait_until

RED = b"\xff\x00\x00"  # points that can be picked


def pixels_of(image, colour):
    w, _, rgb = image
    return [(i % w, i // w) for i, c in enumerate(kxaccept.colours_of(image)) if c == colour]


def shown_tables(s, post):
    return [w for w in post.windows() if w.name == "値出力" and s.showing(w)]


LIST_COMMANDS = ("数値の印刷(&V)", "数値複写(&N)")


def enabled(s, frame, name):
    return s.has_state(s.menu_item(frame, "図(&G)", name), s.atspi.STATE_ENABLED)


def clipboard_text():
    r = subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"],
                       capture_output=True, timeout=30)
    return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None


def copied(s, frame, wanted):
    """図 → 数値複写, then the clipboard's text once it holds `wanted` and its title line (a read
    while the clipboard changes hands may come back converted to another target's text)."""
    s.menu(frame, "図(&G)", "数値複写(&N)")
    return wait_until(f"{wanted!r} with its title on the clipboard", lambda: (
        lambda t: t if t and wanted in t and "軸力" in t else None)(clipboard_text()))


def scenario(s):
    model = s.path("beams.pmxl")
    kxaccept.run_tool("beam_model", model)
    kxaccept.run_offscreen("Runvik", model)
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "beams.pmxl" in frame.name)
    values = kxaccept.open_values_window(s, frame)
    box = s.extents(values)

    # The wire's points: the red squares left of the block's middle.
    s.menu(frame, "図(&G)", "ワイヤー(&L)")
    points = wait_until("the wire's points drawn", lambda: (
        lambda red: red if red and max(p[0] for p in red) < box[2] // 2 else None)(
            pixels_of(s.pixels(box), RED)))
    px, py = points[len(points) // 2]
    s.click_at(box[0] + px, box[1] + py)
    table = wait_until("the wire table", lambda: next(iter(shown_tables(s, post)), None))
    rows = wait_until("the picked point in the table",
                      lambda: table_cells(s.find(table, "table")) or None)
    print("wire table:", rows)
    check(len(rows) == 1 and len(rows[0]) == 4, f"the wire table holds {rows}")
    force = rows[0][3]
    text = copied(s, frame, force)
    print("stress-mode copy:", repr(text))
    check("軸力" in text, f"the copy {text!r} has no title line")

    # Strains: the table goes, and neither its print nor its copy is offered.
    marker = s.path("marker.txt")
    with open(marker, "w", encoding="utf-8") as f:
        f.write("held before the copy")
    s.set_clipboard("UTF8_STRING", marker)
    s.menu(frame, "表示(&V)", "ひずみ(&E)")
    wait_until("the wire table gone", lambda: not shown_tables(s, post))
    wait_until("数値の印刷 and 数値複写 disabled",
               lambda: not any(enabled(s, frame, name) for name in LIST_COMMANDS))
    s.click(s.find(s.find(frame, "menu bar"), kxaccept.MENU_ROLES, "図(&G)"))
    shown = {name: wait_until(f"{name!r} in the open menu",
                              lambda name=name: s._popup_item_any(frame, name))
             for name in LIST_COMMANDS}
    s.screenshot("strain-mode-list-commands-disabled")
    check(not any(s.has_state(i, s.atspi.STATE_ENABLED) for i in shown.values()),
          "数値の印刷 or 数値複写 enabled in the open menu in strain mode")
    s.key("Escape")
    wait_until("the menu closed", lambda: s._popup_item_any(frame, LIST_COMMANDS[0]) is None)
    check(not shown_tables(s, post), "a table shows in strain mode")
    held = clipboard_text()
    print("in strain mode the clipboard holds:", repr(held))
    check(held == "held before the copy", f"strain mode copied {held!r}")

    # Stresses again: both offered, and the copy brings the table back with the picked point.
    s.menu(frame, "表示(&V)", "応力(&S)")
    wait_until("数値の印刷 and 数値複写 enabled",
               lambda: all(enabled(s, frame, name) for name in LIST_COMMANDS))
    text = copied(s, frame, force)
    print("stress-mode copy again:", repr(text))
    table = wait_until("the wire table back", lambda: next(iter(shown_tables(s, post)), None))
    again = wait_until("the picked point in the table again",
                       lambda: table_cells(s.find(table, "table")) or None)
    check(again == rows, f"the table came back with {again}, not {rows}")
    s.screenshot("stress-mode-wire-table")
    post.check_running()


kxaccept.main(scenario)
