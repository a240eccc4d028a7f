#!/usr/bin/python3
# 直前の倍率に戻す in Post on the analysed excavation example, pressed through the menu as a user
# presses it: right after 表示 → 色分け and → ｺﾝﾀｰ nothing was zoomed, so it is not offered and the
# pictures keep their colour bands and contour lines; after one 拡大 click in the contour window
# one press goes back to the picture shown before, whole, and it is not offered again; after
# ウィンドウ → 並べて表示 it is not offered either.
import kxaccept
from kxaccept import check, wait_settled, wait_until

ZOOM_BACK = ("ズーム(&Z)", "直前の倍率に戻す(&R)")
ZOOM_IN = ("ズーム(&Z)", "拡大(&I)")


def drawing_beside_legend(s, area, legend):
    """The window's drawing right of its legend: the contour lines or bands without the legend."""
    x, y, w, h = s.extents(area)
    lx, _, lw, _ = s.extents(legend)
    left = lx + lw + 4 - x
    return kxaccept.crop_box(s.pixels((x, y, w, h)), (left, 0, w - left, h))


def zoom_back_offered(s, frame):
    """Opens the zoom menu and presses 直前の倍率に戻す when it is enabled; whether it was."""
    return s.menu_if_enabled(frame, *ZOOM_BACK)


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)

    shown = {}
    for title, item in (("色分け", "色分け(&M)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(&C)")):
        s.menu(frame, "表示(&V)", item)
        area = s.find(frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size", lambda: s.extents(area)[3] >= 150)
        legend = s.find(area, name="凡例", role=kxaccept.DRAWING_ROLES)
        whole = wait_settled(f"the {title} window painted",
                             lambda: drawing_beside_legend(s, area, legend))
        colours = kxaccept.distinct_colours(whole)
        check(colours >= 8, f"the {title} window shows {colours} colours only")
        s.screenshot(f"{title}-shown")

        check(not zoom_back_offered(s, frame), f"直前の倍率に戻す offered right after {title} showed")
        kept = wait_settled(f"the {title} window after the menu",
                            lambda: drawing_beside_legend(s, area, legend))
        check(kept == whole, f"the {title} picture changed though nothing was zoomed")
        shown[title] = (area, legend, whole)

    # The contour window, active: one 拡大 click, then one 直前の倍率に戻す.
    title = "ｺﾝﾀｰ"
    area, legend, whole = shown[title]
    s.menu(frame, *ZOOM_IN)
    zoom_in = s.menu_item(frame, *ZOOM_IN)
    wait_until("拡大 checked", lambda: s.has_state(zoom_in, s.atspi.STATE_CHECKED))
    x, y, w, h = s.extents(area)
    lx, _, lw, _ = s.extents(legend)
    s.click_at((lx + lw + x + w) // 2, y + h // 2)
    wait_until(f"the {title} window zoomed",
               lambda: drawing_beside_legend(s, area, legend) != whole)
    s.menu(frame, "ズーム(&Z)", "ズームモードの中止(&A)")
    zoomed = wait_settled(f"the {title} window zoomed in",
                          lambda: drawing_beside_legend(s, area, legend))
    s.screenshot(f"{title}-zoomed")
    check(zoomed != whole, f"拡大 did not change the {title} picture")

    check(zoom_back_offered(s, frame), f"直前の倍率に戻す not offered after 拡大 in {title}")
    back = wait_settled(f"the {title} window gone back",
                        lambda: drawing_beside_legend(s, area, legend))
    s.screenshot(f"{title}-back")
    colours = kxaccept.distinct_colours(back)
    check(back == whole, f"one 直前の倍率に戻す did not bring back the {title} picture whole "
          f"({colours} colours, {kxaccept.count_changed(back, whole)} pixels differ)")
    check(not zoom_back_offered(s, frame),
          f"直前の倍率に戻す still offered in {title} after going back")

    s.menu(frame, "ウィンドウ(&W)", "並べて表示(&T)")
    wait_settled("the windows tiled", lambda: s.extents(area))
    wait_settled("the tiled windows painted", lambda: s.pixels(s.extents(area)))
    s.screenshot("tiled")
    check(not zoom_back_offered(s, frame), "直前の倍率に戻す offered after 並べて表示")
    post.check_running()


kxaccept.main(scenario)
