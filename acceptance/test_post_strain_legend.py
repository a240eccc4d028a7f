#!/usr/bin/python3
# Post's contour legend on the analysed excavation example at its second step, read as a screen
# reader reads it: the stress legend of σy keeps the legend format's three decimals; switched to
# strains (表示 → ひずみ), εy's classes lie closer than three decimals tell apart, yet every class
# text differs from its neighbours; the legend is drawn with its rows.
import re

import kxaccept
from kxaccept import check, wait_until

STRESS_TEXT = re.compile(r"^-?\d+\.\d{3}$")


def legend_values(legend):
    """The value of each legend row as written (a row may carry a note after its value)."""
    rows = [r for r in legend.description.split("\n") if r.strip()]
    return [r.split()[0] for r in rows]


def repeated_neighbours(texts):
    return [(a, b) for a, b in zip(texts, texts[1:]) if a == b]


def show_component(s, frame, legend, item, what):
    """The legend's values once the component `item` of the 図 menu is shown with its classes."""
    if not s.has_state(s.menu_item(frame, "図(&G)", item), s.atspi.STATE_CHECKED):
        s.menu(frame, "図(&G)", item)
    return wait_until(what, lambda: (lambda v: v if len(v) >= 3 else None)(legend_values(legend)))


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post, frame, area = kxaccept.post_contours(s, model)
    legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)
    # The second step, the excavation: its strains lie close together.
    wait_until("the legend of step 1", lambda: legend.description)
    first = legend.description
    s.menu(frame, "表示(&V)", "次のステップ(&N)")
    wait_until("the legend of step 2", lambda: legend.description != first)
    # σy and εy vary over the mesh: their legends have a row per class.
    stresses = show_component(s, frame, legend, "σy(&Y)", "the stress legend of σy")
    odd = [t for t in stresses if not STRESS_TEXT.match(t)]
    check(not odd, f"the stress legend left the format's three decimals: {odd} of {stresses}")
    check(not repeated_neighbours(stresses), f"the stress legend repeats a class: {stresses}")

    s.menu(frame, "表示(&V)", "ひずみ(&E)")
    wait_until("the legend of the strains", lambda: legend_values(legend) != stresses)
    strains = show_component(s, frame, legend, "εy(&Y)", "the strain legend of εy")
    check(not repeated_neighbours(strains),
          f"neighbouring strain classes read alike: {repeated_neighbours(strains)} in {strains}")
    values = [float(t) for t in strains]
    check(all(a != b for a, b in zip(values, values[1:])),
          f"the strain classes read as equal numbers: {strains}")
    # What the mend is for: at the stress legend's three decimals these classes would repeat.
    at_three = [f"{v:.3f}" for v in values]
    check(repeated_neighbours(at_three),
          f"the strain classes already differ at three decimals ({at_three}): the model no "
          f"longer shows the case")

    # The legend as drawn: its box holds the rows' text, not an empty or black square.
    x, y, w, h = s.extents(legend)
    check(w > 20 and h > 20 * len(strains) // 3, f"the legend is {w}x{h} for {len(strains)} rows")
    s.screenshot("strain-legend")
    picture = s.pixels((x, y, w, h))
    background = kxaccept.commonest_colour(picture)
    check(background == b"\xff\xff\xff", f"the legend's background is {background.hex()}")
    inked = kxaccept.count_unlike(picture, background)
    check(inked > 40 * len(strains), f"only {inked} pixels drawn in the legend")
    print(f"stresses {stresses}; strains {strains} (at three decimals {at_three})")
    post.check_running()


kxaccept.main(scenario)
