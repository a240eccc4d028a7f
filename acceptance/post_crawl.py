# A user's walk through every menu of Post, in parts that run apart (test_crawl_post_*.py): on
# the analysed excavation example and on the beam, contact and band models, each result window in
# turn has its menu bar and its right-button menus listed, and every enabled item that leaves the
# session standing is chosen. A box or dialog an item opens is answered with Cancel (or Esc);
# after each item Post still runs and answers.
import time

import kxaccept
from kxaccept import check, plain, wait_until

# Items a user would not choose while looking around: they end the session, mail it, start pre
# or turn the frame into the print page.
SKIPPED = {("ファイル", "終了(X)"), ("ファイル", "閉じる(C)"), ("ファイル", "メール送信(M)"),
           ("ファイル", "プリプロセッサの起動(P)"), ("ファイル", "印刷(P)")}

# Buttons that leave a box without changing anything, in the order they are tried.
CANCELS = ("キャンセル(C)", "キャンセル", "Cancel", "いいえ(N)", "いいえ", "閉じる(C)", "閉じる",
           "Close", "No")

RESULT_WINDOWS = [("変形図", "変形図(D)"), ("主応力", "主応力(O)"), ("ｺﾝﾀｰ", "ｺﾝﾀｰ(C)"),
                  ("色分け", "色分け(M)"), ("断面上", "断面上(S)"), ("軸線上", "部材の軸力曲線(L)"),
                  ("値出力", "各種成分の値出力(V)"), ("条件", "条件(J)")]

# Boxes whose pictures are kept once: their Japanese texts must be whole.
SHOT_BOXES = {"スケールの変更", "表示成分等の設定", "色分け色の設定", "表示設定", "矢印の設定",
              "メッシュ色の設定", "表示番号の設定", "変形表示の設定"}

# Windows whose pictures are kept: a drawing must show in them.
PICTURED = {"変形図", "ｺﾝﾀｰ", "軸線上"}


class Popups:
    """Right-button menus: a menu without a parent is no child of the application on the bus,
    so the popups are known from the bus's note that they show. A menu shown again at the same
    place may go without a note: each one seen is asked whether it shows."""

    def __init__(self, s):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.seen = []
        s.atspi.Registry.registerEventListener(self.note, "object:state-changed:showing")

    def note(self, event):
        try:
            source = event.source
            if event.detail1 and source.getRoleName() in ("popup menu", "menu") and not any(
                    source == p for p in self.seen):
                self.seen.append(source)
        except Exception:
            pass

    def pump(self):
        while self.context.iteration(False):
            pass

    def shown(self, s):
        self.pump()
        return [p for p in self.seen if s.showing(p)]


class Crawl:
    popups = None
    shot_boxes = set()

    def __init__(self, s, post, frame, label):
        self.s = s
        self.post = post
        self.frame = frame
        self.label = label
        self.items = []  # (where, item, what happened)
        self.disabled = 0
        self._bar_popups = None
        self._bar_menus = None
        if Crawl.popups is None:
            Crawl.popups = Popups(s)

    # -- the program's top-level windows other than the frame

    def others(self):
        out = []
        for w in self.post.windows():
            role = w.getRoleName()
            if role in ("frame",) and w.name == self.frame.name:
                continue
            if role in ("menu", "popup menu", "tool tip", "window") and not w.childCount:
                continue
            out.append(w)
        return out

    def bar_popups(self):
        """The popup of each menu of the menu bar (the same objects while the frame lives)."""
        if self._bar_popups is None:
            self._bar_popups = [m.getChildAtIndex(0) for m in self.bar_menus() if m.childCount]
        return self._bar_popups

    def shown_items(self):
        """The items of the shown menu: a popup under the menu bar or a right-button menu."""
        s = self.s
        items = []
        popups = list(self.bar_popups())
        popups += [p for p in Crawl.popups.shown(s) if not any(p == q for q in popups)]
        for popup in popups:
            if not s.showing(popup) or s.extents(popup)[2] <= 0:
                continue
            items += [i for i in s.find_all(popup, kxaccept.MENU_ROLES, depth=0)
                      if s.extents(i)[2] > 0 and i.name]
        return items

    def answers(self, while_):
        """Post still runs and its frame shows within a few seconds."""
        self.post.check_running(while_)
        wait_until(f"Post's frame to answer after {while_}",
                   lambda: self.s.showing(self.frame) and self.frame.childCount > 0, timeout=5)

    def close_boxes(self, before, what):
        """Answers every window that was not there before: a Cancel-like button, else Esc. A
        window that is not modal (a table beside the frame) may stay open."""
        s = self.s
        answered, kept = [], []
        for _ in range(6):
            new = [w for w in self.others()
                   if not any(w == b for b in before) and not any(w == k for k in kept)]
            if not new:
                return answered
            box = new[-1]
            name = box.name
            texts = " / ".join(l.name for l in s.find_all(box, "label") if l.name)[:120]
            answered.append(f"{box.getRoleName()} {name!r} {texts}".strip())
            if name in SHOT_BOXES - Crawl.shot_boxes or box.getRoleName() == "alert" and (
                    "alert" not in Crawl.shot_boxes):
                Crawl.shot_boxes.add(name if name in SHOT_BOXES else "alert")
                s.screenshot(f"box-{name if name in SHOT_BOXES else 'alert'}")
            buttons = {plain(b.name): b for b in s.find_all(box, "push button")
                       if s.extents(b)[2] > 0}
            cancel = next((buttons[c] for c in CANCELS if c in buttons), None)
            if cancel is not None:
                s.click(cancel)
            else:
                s.click_at(*s.centre(box))  # the key goes to the box
                s.key("Escape")
            try:
                wait_until(f"the box {name!r} to close after {what}",
                           lambda: not s.showing(box), timeout=3)
            except kxaccept.Failure:
                if len(buttons) == 1:  # a notice with OK alone
                    s.click(next(iter(buttons.values())))
                    wait_until(f"the box {name!r} to close after {what}",
                               lambda: not s.showing(box), timeout=5)
                elif not s.has_state(box, s.atspi.STATE_MODAL):
                    kept.append(box)
                    answered[-1] += " (left open)"
                else:
                    raise
        raise kxaccept.Failure(f"boxes keep opening after {what}")

    def after_item(self, before, where, name):
        """What a chosen item did: the boxes it opened, answered; Post still answers."""
        s = self.s
        what = f"{where} → {name}"
        wait_until(f"the menu to close after {what}", lambda: not self.shown_items(), timeout=5)
        if name.rstrip().endswith("..."):
            # A dialog is promised: it must come.
            wait_until(f"the dialog of {what}",
                       lambda: any(not any(w == b for b in before) for w in self.others()),
                       timeout=10)
        else:
            # A box may follow the item; it comes within a moment or not at all.
            end = kxaccept.deadline_after(0.15)
            while time.monotonic() < end and not [
                    w for w in self.others() if not any(w == b for b in before)]:
                time.sleep(kxaccept.POLL)
        boxes = self.close_boxes(before, what)
        self.answers(what)
        self.items.append((where, name, "; ".join(boxes)))
        print(f"  {where} → {name}" + (f"  [{'; '.join(boxes)}]" if boxes else ""))

    # -- the menu bar

    def bar_menus(self):
        if self._bar_menus is None:
            bar = self.s.find(self.frame, "menu bar")
            self._bar_menus = self.s.find_all(bar, kxaccept.MENU_ROLES, depth=0)
        return self._bar_menus

    def bar_menu(self, title):
        return next(m for m in self.bar_menus() if plain(m.name).startswith(title + "("))

    def open_bar(self, title):
        s = self.s
        s.click(self.bar_menu(title))
        return wait_until(f"the menu {title}", lambda: self.shown_items() or None)

    def listed_not_shown(self, title):
        """Items the open menu lists to a screen reader but does not show. A window's menus hold
        its own commands only: an item of another window is no item of the menu at all."""
        s = self.s
        popup = self.bar_menu(title).getChildAtIndex(0)
        return [plain(i.name) for i in s.find_all(popup, kxaccept.MENU_ROLES, showing=False,
                                                  depth=0)
                if i.name and s.extents(i)[2] <= 0]

    def close_menu(self):
        # The pointer over an item first: Esc before the menu has taken the pointer leaves the
        # next right click without a menu (a user is never that quick).
        s = self.s
        items = self.shown_items()
        if items:
            first = items[0]
            s.move_to(*s.centre(first))
            try:
                wait_until("the item under the pointer", lambda: s.has_state(
                    first, s.atspi.STATE_FOCUSED) or s.has_state(first, s.atspi.STATE_SELECTED),
                    timeout=2)
            except kxaccept.Failure:
                pass
        s.key("Escape")
        wait_until("the menu to close", lambda: not self.shown_items(), timeout=5)

    def bar(self, title, shoot=()):
        """Every enabled item of one menu of the menu bar, chosen in turn. An item may enable
        others (a kind of member chosen offers its table): the menu is read afresh each time and
        the items not yet chosen are taken in order."""
        s = self.s
        tried, disabled = set(), set()
        for round_ in range(60):
            before = self.others()
            todo = []
            items = self.open_bar(title)
            if round_ == 0:
                hidden = self.listed_not_shown(title)
                check(not hidden, f"the menu {title} of {self.label} lists items it does not "
                      f"show: {', '.join(hidden)}")
            for i in items:
                name, role = plain(i.name), i.getRoleName()
                if name in tried or role == "menu":
                    continue
                if (title, name) in SKIPPED:
                    tried.add(name)
                elif s.has_state(i, s.atspi.STATE_ENABLED):
                    todo.append(i)
                else:
                    disabled.add(name)
            if not todo:
                self.close_menu()
                self.disabled += len(disabled - tried)
                if disabled - tried:
                    print(f"  {title}: disabled {', '.join(sorted(disabled - tried))}")
                return
            # An item the last one enabled goes first, while what enabled it still holds.
            item = next((i for i in todo if plain(i.name) in disabled), todo[0])
            name, checkable = item.name, item.getRoleName() == "check menu item"
            tried.add(plain(name))
            s.click(item)
            self.after_item(before, title, name)
            if checkable and title in ("表示", "設定"):
                self.choose_bar(title, name)  # back as it was
            if plain(name) in shoot:
                s.screenshot(f"{self.label}-{plain(name)}")
        raise kxaccept.Failure(f"the menu {title} keeps offering new items")

    def choose_bar(self, title, name):
        s = self.s
        before = self.others()
        self.open_bar(title)
        item = wait_until(f"the item {name}", lambda: next(
            (i for i in self.shown_items() if plain(i.name) == plain(name)), None))
        s.click(item)
        self.after_item(before, title, name)

    # -- right-button menus

    def right_menu(self, area, at=(0.5, 0.5)):
        s = self.s
        x, y, w, h = s.extents(area)
        point = (x + int(w * at[0]), y + int(h * at[1]))
        s.click_at(*point, button=3)
        try:
            items = wait_until(f"the right-button menu of {area.name}",
                               lambda: self.shown_items() or None, timeout=3)
        except kxaccept.Failure:
            return point, []
        return point, items

    def right(self, area, where, at=(0.5, 0.5)):
        """Every enabled item of a right-button menu, chosen in turn. An item may change what
        the menu holds (a choice of elements begun offers its end): the menu is read afresh each
        time and the items not yet chosen are taken in order."""
        s = self.s
        tried = set()
        for _ in range(30):
            before = self.others()
            point, items = self.right_menu(area, at)
            if not items:
                check(not tried, f"the right-button menu of {where} no longer opens")
                return 0
            todo = []
            for i in items:
                if plain(i.name) in tried:
                    continue
                if s.has_state(i, s.atspi.STATE_ENABLED):
                    todo.append(i)
                else:
                    tried.add(plain(i.name))
                    self.disabled += 1
            if not todo:
                self.close_menu()
                return len(tried)
            name = todo[0].name
            tried.add(plain(name))
            s.click(todo[0])
            self.after_item(before, where, name)
        raise kxaccept.Failure(f"the right-button menu of {where} keeps offering new items")

    # -- a result window

    def window(self, title, item):
        s = self.s
        self.choose_bar("表示", item)
        area = s.find(self.frame, name=title, role=kxaccept.DRAWING_ROLES)
        wait_until(f"the {title} window at a usable size",
                   lambda: s.extents(area)[2] >= 150 and s.extents(area)[3] >= 100)
        return area

    def result_window(self, title, item):
        s = self.s
        area = self.window(title, item)
        if title in PICTURED:
            s.screenshot(f"{self.label}-{title}")
        self.bar("図")
        count = self.right(area, f"{title} right button")
        check(count > 0 or title in ("変形図", "主応力", "色分け"),
              f"the {title} window has no right-button menu")
        for legend in s.find_all(area, name="凡例", role=kxaccept.DRAWING_ROLES):
            if s.extents(legend)[2] > 0:
                self.right(legend, f"{title} legend", at=(0.5, 0.3))
                break


def in_post(s, model, name):
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: name in frame.name)
    return post, frame


def report(crawls, started):
    chosen = sum(len(c.items) for c in crawls)
    disabled = sum(c.disabled for c in crawls)
    boxes = sum(1 for c in crawls for _, _, b in c.items if b)
    print(f"{chosen} items chosen ({boxes} opened a box), {disabled} disabled, "
          f"in {time.monotonic() - started:.1f} s")


def walk_example(windows, bars=()):
    """The script of a part of the walk on the analysed excavation example: the result windows
    `windows` (their titles) in turn, then the frame's menus `bars`."""
    def scenario(s):
        started = time.monotonic()
        model = s.solved_example("excavation.pmxl")
        post, frame = in_post(s, model, "excavation.pmxl")
        crawl = Crawl(s, post, frame, "excavation")
        for title, item in RESULT_WINDOWS:
            if title not in windows:
                continue
            if title == "軸線上":
                # The example has no wires or beams: its command is off here, and the window is
                # walked on the member models.
                shown = s.menu_item(frame, "表示(&V)", "部材の軸力曲線(&L)")
                check(not s.has_state(shown, s.atspi.STATE_ENABLED),
                      "部材の軸力曲線 is enabled on a model without wires or beams")
                continue
            crawl.result_window(title, item)
        for title in bars:
            crawl.bar(title, shoot={"次のステップ(N)"} if title == "表示" else ())
        crawl.answers("the walk through the example")
        report([crawl], started)
    kxaccept.main(scenario)


def walk_members():
    """The script of the walk on the beam, contact and band models: their axis-line and values
    windows."""
    def scenario(s):
        started = time.monotonic()
        crawls = []
        for fixture in ("beam_model", "contact_model", "band_model"):
            name = fixture + ".pmxl"
            path = s.path(name)
            kxaccept.run_tool(fixture, path)
            kxaccept.run_offscreen("Runvik", path)
            other, other_frame = in_post(s, path, name)
            c = Crawl(s, other, other_frame, fixture)
            for title, item in (("軸線上", "部材の軸力曲線(L)"), ("値出力", "各種成分の値出力(V)")):
                c.result_window(title, item)
            c.answers(f"the walk through {name}")
            other.stop()
            crawls.append(c)
        report(crawls, started)
    kxaccept.main(scenario)
