# A user's walk through every menu of pre, one model a script (test_crawl_pre_*.py): each step
# window in turn (and the mesh view, the page layout) has every enabled item of its menu bar and
# of its right-button menu chosen, each box it opens answered with its cancel button (or Esc);
# after each item pre still runs and answers. The confirmation screen, which covers the windows
# without a menu bar, is shown and left. Items that would end the session or leave it are only
# listed: exit, new model, save over the file, mail, the support site, the start of Post.
# The frame's shared menus are walked on the empty model; a walk on another model chooses only
# the shared items the empty model leaves greyed.
import time

import kxaccept
from kxaccept import MENU_ROLES, check, plain, wait_until

SKIP = {"印刷(P)", "終了(X)", "新規作成(N)", "上書き保存(S)", "送信(D)", "サポートサイト表示(S)",
        "ポストプロセッサを起動(P)",
        # The zoom modes hold the mouse until their own right-button menu ends them.
        "拡大(L)", "縮小(S)"}
# A box's button that leaves it without a change, in the order they are tried.
CANCELS = ("キャンセル", "Cancel", "いいえ(N)", "いいえ", "閉じる", "閉じる(C)", "戻る(B)", "OK")
STEPS = ("作図(&D)", "解析域(&S)", "境界(&P)", "荷重(&L)", "調整(&C)", "確認(&F)")
# Shots of a few representative items: (step, item).
SHOOT = {("作図", "表示範囲の指定(P)"), ("調整", "認識感度の設定(V)"), ("解析域", "解析開始(S)")}
PALETTE = "ツールパレット表示"
# Shared commands already chosen (in any model): each is chosen once in the walk.
CHOSEN = set()
TITLES = {"作図(D)": "作図", "解析域(S)": "解析域指定", "境界(P)": "拘束指定",
          "荷重(L)": "荷重指定", "調整(C)": "調整指定", "確認(F)": "確認"}
SHARED = {"ファイル(F)", "編集(E)", "ズーム(Z)", "設定(S)", "解析(A)", "ウィンドウ(W)", "ヘルプ(H)"}
# How long a chosen item may take to show its box (a user sees it at once).
BOX_GRACE = 0.3


def not_shown(s, items):
    """The names of the items listed but not shown: a hidden item has no size. (An item that
    stands in two menus is listed in both with the place of the first: it is shown.)"""
    return [plain(h.name) for h in items if h is not None and h.name and s.extents(h)[2] <= 0]


class Crawl:
    def __init__(self, s, pre, label):
        self.s, self.pre, self.label = s, pre, label
        self.frame = pre.window(role="frame")
        self.items = 0
        self.seen = []
        self.chosen = CHOSEN
        self.listed = set()

    def alive(self, what):
        """pre runs and its frame answers on the bus."""
        self.pre.check_running(what)
        wait_until(f"pre's frame to answer after {what}",
                   lambda: self.frame.getRoleName() == "frame" and self.frame.childCount > 0,
                   timeout=10)

    def others(self):
        """pre's shown windows other than its frame and open menus."""
        return [w for w in self.pre.windows()
                if w.getRoleName() != "frame" and not self.s.find_all(w, MENU_ROLES, depth=1)
                and not (w.getRoleName() == "window" and w.childCount == 0)]

    def close_boxes(self, what):
        """Answers each box the item opened with its cancel button, Esc if it has none."""
        s = self.s
        for _ in range(6):
            boxes = self.others()
            if not boxes:
                return
            box = boxes[-1]
            if (box.name or "").startswith("全体図"):
                # The overview is a tool window beside the frame: its menu item hides it again.
                s.menu(self.frame, "ズーム(&Z)", "全体図(&O)")
                wait_until("the overview to close", lambda: not s.showing(box), timeout=10)
                continue
            buttons = {plain(b.name): b for b in s.find_all(box, "push button")}
            for name in CANCELS:
                if name in buttons and buttons[name].getState().contains(s.atspi.STATE_ENABLED):
                    s.click(buttons[name])
                    break
            else:
                s.key("Escape")
            wait_until(f"the box of {what} to close ({box.name!r})",
                       lambda: not s.showing(box) or not self.pre.running(), timeout=10)
            self.alive(what)
        raise kxaccept.Failure(f"{what} left boxes that do not close: "
                               f"{[b.name for b in self.others()]}")

    def settle(self, what):
        """The item's box, if it opens one, answered; pre checked."""
        deadline = kxaccept.deadline_after(BOX_GRACE)
        while time.monotonic() < deadline and not self.others():
            time.sleep(kxaccept.POLL)
        self.close_boxes(what)
        self.alive(what)

    def open_menu(self, top):
        """The items of a menu of the bar as the user sees them, opened (the program sets
        their state as the menu opens), then closed: [(name, enabled, is submenu)]."""
        s = self.s
        for _ in range(3):
            s.click(top)
            try:
                popup = wait_until(f"the menu {top.name}", self.popup, timeout=3)
                break
            except kxaccept.Failure:
                # A right-button menu the bus does not show still held the mouse: Esc.
                s.key("Escape")
                self.alive(f"opening {top.name}")
        else:
            raise kxaccept.Failure(f"the menu {top.name} does not open")
        items = [(h.name, h.getState().contains(s.atspi.STATE_ENABLED),
                  h.getRoleName() == "menu")
                 for h in s.find_all(popup, MENU_ROLES, depth=1)
                 if h.name and s.extents(h)[2] > 0]
        # A window's menus hold its own commands only: another window's item is no item of
        # the menu at all, not a hidden one a screen reader still lists.
        hidden = not_shown(s, s.find_all(popup, MENU_ROLES, showing=False, depth=0))
        check(not hidden, f"the menu {plain(top.name)} of {self.label} lists items it does not "
              f"show: {', '.join(hidden)}")
        s.key("Escape")
        wait_until("the menu to close", lambda: not self.popup(), timeout=10)
        return items

    def menu_tree(self):
        """The menu bar as [(top name, [(item name, enabled, is submenu)])]."""
        s = self.s
        bar = s.find(self.frame, "menu bar")
        tops = [t for t in (bar.getChildAtIndex(i) for i in range(bar.childCount))
                if t is not None and s.showing(t) and s.extents(t)[2] > 0]
        hidden = not_shown(s, [bar.getChildAtIndex(i) for i in range(bar.childCount)])
        check(not hidden, f"the menu bar of {self.label} lists menus it does not show: "
              f"{', '.join(hidden)}")
        return [(t.name, self.open_menu(t)) for t in tops
                if plain(t.name) not in SHARED or plain(t.name) not in self.listed]

    def choose(self, step, path):
        """A menu path chosen as a user does; the box it opens answered."""
        what = f"{self.label}/{step}: {' → '.join(plain(p) for p in path)}"
        self.items += 1
        print("choose", what, flush=True)
        try:
            if not self.s.menu_if_enabled(self.frame, *path):
                # The item's state changed since the menu was read (Paste once the clipboard
                # was found to hold no drawing): greyed, as a user sees it.
                print("  now disabled:", what, flush=True)
                return
        except kxaccept.Failure:
            # A right-button menu the bus does not show held the mouse: Esc, then again.
            self.s.key("Escape")
            self.alive(f"opening {path[0]}")
            if self.now_disabled(path):
                # The item's state changed since the menu was read (Paste once the clipboard
                # was found to hold no drawing): greyed, as a user sees it.
                print("  now disabled:", what, flush=True)
                return
            self.s.menu(self.frame, *path)
        wait_until("the menu to close", lambda: not self.popup(), timeout=10)
        if plain(path[-1]) == "印刷(P)":
            return  # the page layout replaces the windows: its caller leaves it
        screen = {"他ｿﾙﾊﾞｰ用に出力(E)": ("その他ソルバー", "mesh view"),
                  "確認(F)": ("確認", "confirmation")}.get(plain(path[-1]))
        if screen:
            # The mesh view and the confirmation screen cover the windows: shown, then left with
            # their back buttons.
            name, label = screen
            view = self.s.find(self.frame, name=name, role=kxaccept.DRAWING_ROLES)
            back = self.s.find(self.frame, "push button", "戻る")
            check(self.s.extents(view)[3] > 100, f"the {label} has no room for the model")
            check(not self.s.find_all(self.frame, "menu bar"), f"a menu bar beside the {label}")
            self.no_palette(f"the {label}")
            self.s.screenshot(f"{self.label}-{label.replace(' ', '-')}")
            self.s.click(back)
            wait_until("the menu bar back", lambda: self.s.find_all(self.frame, "menu bar"))
        if (step, plain(path[-1])) in SHOOT:
            deadline = kxaccept.deadline_after(BOX_GRACE)
            while time.monotonic() < deadline and not self.others():
                time.sleep(kxaccept.POLL)
            self.s.screenshot(f"{self.label}-{step}-{plain(path[-1])[:6]}")
        self.settle(what)

    def walk_bar(self, step):
        """Every enabled item of every menu of the bar, chosen in turn."""
        tree = self.menu_tree()
        # The shared menus are the frame's own: read in the model's first window.
        self.listed.update(plain(top) for top, _ in tree)
        for top, items in tree:
            for name, enabled, submenu in items:
                self.seen.append((self.label, step, plain(top), plain(name), enabled))
                # A recent file's item (its number and path) would replace the model.
                if not enabled or plain(name) in SKIP or submenu or plain(name)[:1].isdigit():
                    continue
                if plain(top) == "作成(C)":
                    continue  # the step windows are gone through one by one
                # A command the frame shares between its windows is chosen in the first window
                # that offers it; a window's own menu in each window.
                key = (plain(top), plain(name))
                if plain(top) in SHARED and key in self.chosen:
                    continue
                self.chosen.add(key)
                self.choose(step, (top, name))

    def walk_right_menu(self, step, area):
        """The right-button menu at the middle of the drawing: its items listed, each enabled
        one chosen (the menu opened again for each)."""
        s = self.s
        x, y, w, h = s.extents(area)
        point = (x + w // 2, y + h // 2)
        names = self.open_right_menu(point)
        if names is None:
            self.seen.append((self.label, step, "右ボタン", "(no menu)", False))
            return
        s.key("Escape")
        wait_until("the right-button menu to close", lambda: not self.popup(), timeout=10)
        for name, enabled in names:
            self.seen.append((self.label, step, "右ボタン", plain(name), enabled))
            if not enabled:
                continue
            self.open_right_menu(point)
            item = wait_until(f"right-button item {name}",
                              lambda: s._popup_item(self.frame, name))
            self.items += 1
            print("right", self.label, step, name, flush=True)
            s.click(item)
            wait_until("the right-button menu to close", lambda: not self.popup(), timeout=10)
            self.settle(f"{self.label}/{step}: right-button {plain(name)}")
            # A command the item armed is left with Esc in the drawing.
            s.key("Escape")

    def now_disabled(self, path):
        """Opens the menu path but its last item and tells whether that item is shown greyed;
        the menus are closed again."""
        s = self.s
        s.menu(self.frame, *path[:-1])
        item = wait_until(f"menu item {path[-1]!r} shown",
                          lambda: s.shown_item(self.frame, path[-1]))
        disabled = not item.getState().contains(s.atspi.STATE_ENABLED)
        for _ in path:
            if self.popup():
                s.key("Escape")
        wait_until("the menu to close", lambda: not self.popup(), timeout=10)
        return disabled

    def popup(self):
        """The open menu (a menu of the bar or a right-button menu), or None."""
        for w in self.pre.windows():
            if w.getRoleName() == "popup menu" and self.s.extents(w)[2] > 0:
                return w
            hits = [h for h in self.s.find_all(w, "popup menu", depth=3)
                    if self.s.extents(h)[2] > 0]
            if hits:
                return hits[0]
        return None

    def open_right_menu(self, point):
        s = self.s
        s.click_at(*point, button=3)
        try:
            menu = wait_until("a right-button menu", self.popup, timeout=3)
        except kxaccept.Failure:
            # A menu the bus does not show (or none): Esc leaves it as a user would.
            s.key("Escape")
            self.settle("a right click")
            return None
        return [(h.name, h.getState().contains(s.atspi.STATE_ENABLED))
                for h in s.find_all(menu, MENU_ROLES) if s.extents(h)[2] > 0]

    def no_palette(self, screen):
        """The drawing palette's tools act on the step windows: not beside a screen over them."""
        shown = self.s.find_all(self.frame, name=PALETTE)
        check(not shown, f"the drawing palette stays beside {screen}")

    def page_layout(self):
        """The print command's page layout screen, shown and left with its back button."""
        s = self.s
        self.choose("作図", ("ファイル(&F)", "印刷(&P)..."))
        canvas = s.find(self.frame, name="用紙")
        s.screenshot(f"{self.label}-page-layout")
        check(s.extents(canvas)[2] > 100, "the page layout shows no paper")
        self.no_palette("the page layout")
        s.click(s.find(self.frame, "push button", "戻る(B)"))
        wait_until("the menu bar back", lambda: s.find_all(self.frame, "menu bar"))
        self.alive("the page layout")

    def step_window(self, step):
        s = self.s
        self.choose(plain(step), ("作成(&C)", step))
        title = self.frame.name
        name = TITLES[plain(step)]
        areas = [a for a in s.find_all(self.frame, kxaccept.DRAWING_ROLES, name)
                 if s.extents(a)[2] > 0 and s.extents(a)[3] > 0]
        check(areas, f"{self.label}/{plain(step)} shows no drawing area ({title!r})")
        return areas[-1]


def crawl_model(s, label, steps, *args):
    pre = s.start("pre", *args)
    c = Crawl(s, pre, label)
    wait_until("pre's menu bar", lambda: s.find_all(c.frame, "menu bar"))
    for step in steps:
        # The steps open to the user change with what was done: read as the menu opens.
        bar = s.find(c.frame, "menu bar")
        create = dict((plain(n), e) for n, e, _ in c.open_menu(s.find(bar, MENU_ROLES, "作成(&C)")))
        enabled = create.get(plain(step), False)
        c.seen.append((label, "作成", "作成(C)", plain(step), enabled))
        if not enabled:
            continue
        if plain(step) == "確認(F)":
            c.choose("確認", ("作成(&C)", step))
            continue
        area = c.step_window(step)
        s.screenshot(f"{label}-{plain(step)[:3]}")
        c.walk_bar(plain(step)[:-3])
        c.walk_right_menu(plain(step)[:-3], area)
        if plain(step) == "作図(D)" and (label, "作図", "ファイル(F)", "印刷(P)", True) in c.seen:
            c.page_layout()
    return pre, c


def shared_items_of_empty_model(s):
    """The shared menus' items that the walk on the empty model chooses: those enabled in its
    drawing window, read (not chosen) in a pre of its own."""
    pre = s.start("pre")
    c = Crawl(s, pre, "empty (read)")
    wait_until("pre's menu bar", lambda: s.find_all(c.frame, "menu bar"))
    c.step_window(STEPS[0])
    enabled = {(plain(top), plain(name)) for top, items in c.menu_tree() if plain(top) in SHARED
               for name, on, submenu in items
               if on and not submenu and plain(name) not in SKIP and not plain(name)[:1].isdigit()}
    pre.stop()
    return enabled


def walk(label, steps, model=None):
    """The script of one model: `model(s)` gives pre's arguments (none: a new model)."""
    def scenario(s):
        args = model(s) if model else ()
        if model:
            CHOSEN.update(shared_items_of_empty_model(s))
        pre, c = crawl_model(s, label, steps, *args)
        pre.stop()
        for row in c.seen:
            print("  " + " / ".join(map(str, row)))
        print(f"{len(c.seen)} items listed, {c.items} chosen")
    kxaccept.main(scenario)
