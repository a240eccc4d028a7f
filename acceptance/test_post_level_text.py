#!/usr/bin/python3
# Post's level dialog on the analysed excavation example: a count typed as "12abc" is refused
# with a box while the dialog is still up, and the contour window keeps its levels; a plain count
# typed afterwards is taken and the window shows that many levels.
import re

import kxaccept
from kxaccept import check, wait_until

REFUSAL = "数値を入力してください。"
LEVELS_ITEM = "表示成分等の設定(&L)..."


def legend_rows(legend):
    return legend.description.split("\n")


def open_levels(s, post, frame):
    s.menu(frame, "図(&G)", LEVELS_ITEM)
    dialog = post.window(name="表示成分等の設定", role="dialog")
    count = s.find(dialog, "text", re.compile(r"^分割数"))
    return dialog, count


def refusal_box(s, post, dialog):
    """The program's shown window, other than the level dialog, that says REFUSAL."""
    for w in post.windows():
        if w.getRoleName() not in ("alert", "dialog") or w.name == dialog.name:
            continue
        if any(s.text_of(l) == REFUSAL for l in s.find_all(w, "label")):
            return w
    return None


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post, frame, area = kxaccept.post_contours(s, model)
    legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)
    # σy varies over the mesh, so its legend has a row per level.
    shown = wait_until("the legend", lambda: legend_rows(legend) if legend.description else None)
    if not s.has_state(s.menu_item(frame, "図(&G)", "σy(&Y)"), s.atspi.STATE_CHECKED):
        s.menu(frame, "図(&G)", "σy(&Y)")
        wait_until("the legend of σy", lambda: legend_rows(legend) != shown)
    before = legend_rows(legend)
    check(len(before) >= 3, f"the legend of σy has {len(before)} rows")

    # Letters after the count: a box says so while the dialog is still up.
    dialog, count = open_levels(s, post, frame)
    s.replace_text(count, "12abc")
    s.click(s.find(dialog, "push button", "OK"))
    # Either the box comes or the dialog ends without one (the count was read as 12).
    box = wait_until(f"the box saying {REFUSAL!r}",
                     lambda: refusal_box(s, post, dialog) or ("closed" if not s.showing(dialog)
                                                              else None))
    check(box != "closed", f"the dialog took \"12abc\" without a word: the legend now has "
          f"{len(legend_rows(legend))} rows")
    check(s.showing(dialog), "the level dialog closed under the refusal box")
    s.screenshot("refused")
    s.click(s.find(box, "push button", "OK"))
    wait_until("the refusal box to close", lambda: not s.showing(box))
    # The refused entry ends the dialog as a cancel: the window keeps its levels.
    wait_until("the level dialog to end", lambda: not s.showing(dialog))
    check(legend_rows(legend) == before,
          f"the refused entry changed the legend from {before} to {legend_rows(legend)}")

    # A plain count is taken.
    wanted = 7 if len(before) != 7 else 8
    dialog, count = open_levels(s, post, frame)
    s.replace_text(count, str(wanted))
    s.click(s.find(dialog, "push button", "OK"))
    wait_until("the level dialog to close on OK", lambda: not s.showing(dialog))
    check(refusal_box(s, post, dialog) is None, f"{wanted} levels were refused")
    rows = wait_until(f"the legend with {wanted} rows", lambda: (
        lambda r: r if len(r) == wanted else None)(legend_rows(legend)))
    s.screenshot("taken")
    print(f"'12abc' refused ({len(before)} rows kept), {wanted} taken: {rows}")
    post.check_running()


kxaccept.main(scenario)
