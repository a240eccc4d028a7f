#!/usr/bin/python3
# Post and pre under a window manager: each program's overview (全体図) is its frame's tool
# window, owned by the frame and stacked above it, from the start and after the frame is
# clicked; the other program's frame goes above both when it comes to the front, and the
# overview comes back with its own frame. Hidden and shown again from its menu item, the
# overview is above its frame again. The stacking order is the window manager's own list.
import kxaccept
from kxaccept import check, wait_until

OVERVIEW_GREY = bytes((192, 192, 192))  # the overview's background


def owner_of(desktop, title):
    return dict(desktop.stacking()).get(title)


def overview_seen(s, overview):
    """Whether the screen shows the overview where it lies: its grey background around the
    miniature (which the frames' windows never paint) fills a fifth of it at least."""
    image = s.pixels(s.extents(overview))
    colours = kxaccept.colours_of(image)
    return colours.count(OVERVIEW_GREY) >= len(colours) // 5


def status_point(s, frame):
    """A point on the frame's status bar, at its left end (clicking it does nothing but bring
    the frame to the front)."""
    x, y, w, h = s.extents(frame)
    return x + 30, y + h - 8


def scenario(s):
    desktop = kxaccept.Desktop()
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    post_title = frame.name
    overview = post.window(name="全体図(Post)")
    desktop.wait_stacked("Post's overview above its frame", post_title, "全体図(Post)")
    check(owner_of(desktop, "全体図(Post)") == post_title,
          f"Post's overview is owned by {owner_of(desktop, '全体図(Post)')!r}")
    wait_until("Post's overview seen over its frame", lambda: overview_seen(s, overview))
    s.screenshot("post-overview-above-frame")

    s.click_at(*status_point(s, frame))
    desktop.wait_stacked("Post's overview above its clicked frame", post_title, "全体図(Post)")
    check(overview_seen(s, overview), "Post's clicked frame covers its overview")

    # pre in front: its frame above both of Post's windows, its overview (shown from its menu)
    # above its frame.
    pre = s.start("pre")
    pre_frame = pre.window(role="frame")
    pre_title = wait_until("pre's frame managed", lambda: next(
        (t for t, _ in desktop.stacking() if t and t == pre_frame.name), None))
    # A window manager may keep a new window behind the one just clicked: pre is brought to the
    # front from the task bar.
    desktop.activate(pre_title)
    desktop.wait_stacked("pre in front of Post", post_title, "全体図(Post)", pre_title)
    s.menu(pre_frame, "ズーム(&Z)", "全体図(&O)")
    pre_overview = pre.window(name="全体図(Pre)")
    desktop.wait_stacked("pre's overview above its frame", "全体図(Post)", pre_title,
                 "全体図(Pre)")
    check(owner_of(desktop, "全体図(Pre)") == pre_title,
          f"pre's overview is owned by {owner_of(desktop, '全体図(Pre)')!r}")
    s.click_at(*status_point(s, pre_frame))
    desktop.wait_stacked("pre's overview above its clicked frame", pre_title, "全体図(Pre)")
    wait_until("pre's overview seen over its frame", lambda: overview_seen(s, pre_overview))
    s.screenshot("pre-in-front")

    # Post back in front (pre's frame moved aside to uncover a corner of Post's).
    px, py, _, _ = s.extents(pre_frame)
    desktop.move(pre_title, (px + 400, py + 150))
    wait_until("pre's frame moved aside", lambda: s.extents(pre_frame)[0] >= px + 300)
    s.click_at(*status_point(s, frame))
    desktop.wait_stacked("Post back in front with its overview", pre_title, "全体図(Pre)",
                 post_title, "全体図(Post)")
    wait_until("Post's overview seen again", lambda: overview_seen(s, overview))
    s.screenshot("post-in-front-again")

    # Hidden and shown again from its menu item: above its frame again.
    s.menu(frame, "表示(&V)", "全体図(&O)")
    wait_until("Post's overview hidden", lambda: "全体図(Post)" not in dict(desktop.stacking()))
    s.menu(frame, "表示(&V)", "全体図(&O)")
    desktop.wait_stacked("Post's overview shown above its frame", post_title, "全体図(Post)")
    wait_until("Post's overview seen once more", lambda: overview_seen(s, overview))
    s.screenshot("post-overview-shown-again")
    post.check_running()
    pre.check_running()


kxaccept.main(scenario, window_manager="openbox")
