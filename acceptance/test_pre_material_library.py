#!/usr/bin/python3
# The material library as pre meets it. A material name that can be no file name is refused
# before pre asks whether to register it. With a FIFO and a link that leads out of the library's
# folder lying there under two materials' names, the editor's OK ends at once, its message names
# both files and why they were refused, the FIFO stays a FIFO, the outside file keeps its bytes,
# and the model takes both materials all the same (pmxldump of the saved model).
import os
import re
import stat

import kxaccept
from kxaccept import check, wait_until


def box_saying(s, pre, pattern):
    """The shown box one of whose labels matches `pattern` (the editor's own caption is the
    same); returns it and its labels' text."""
    def find():
        for w in pre.windows():
            if w.getRoleName() not in ("alert", "dialog"):
                continue
            said = " / ".join(s.text_of(l) or "" for l in s.find_all(w, "label"))
            if pattern.search(said):
                return w, said
        return None
    return wait_until(f"a box saying {pattern.pattern}", find, timeout=30)


def close_box(s, box):
    s.click(s.find(box, "push button", "OK"))
    wait_until("the box to close", lambda: not s.showing(box))


def scenario(s):
    library = s.path("data", "kx2d", "material")
    os.makedirs(library)
    fifo = os.path.join(library, "sand.quivat")
    os.mkfifo(fifo)
    outside = s.path("outside.bin")
    with open(outside, "wb") as f:
        f.write(b"keep")
    link = os.path.join(library, "clay.quivat")
    os.symlink(outside, link)

    env = dict(os.environ, XDG_DATA_HOME=s.path("data"))
    pre = s.start("pre", os.path.join(s.examples(), "excavation.pmxl"), env=env)
    frame = pre.window(role="frame")
    wait_until("the model's name in pre's title", lambda: "excavation -" in frame.name)
    s.menu(frame, "解析(&A)", "材料値(&M)...")
    dialog = pre.window(name="材料値の設定", role="dialog")

    s.replace_text(s.name_field(dialog), "sand/clay")
    s.key("Tab")
    box, said = box_saying(s, pre, re.compile("材料名に / や"))
    check(all(w.name != "材料の新規登録" for w in pre.windows()),
          "pre asks to register a name that can be no file name")
    close_box(s, box)

    s.new_material(pre, dialog, "sand", [("ﾔﾝｸﾞ率", "30000"), ("ﾎﾟｱｿﾝ比", "0.3")])
    s.new_material(pre, dialog, "clay", [("ﾔﾝｸﾞ率", "8000"), ("ﾎﾟｱｿﾝ比", "0.35")])
    s.click(s.find(dialog, "push button", "OK"))
    # The box: the caption "材料値の設定", four lines in Japanese naming sand, the FIFO's path,
    # clay and the link's path, nothing cut off; an OK button.
    box, said = box_saying(s, pre, re.compile("書き込めませんでした"))
    s.screenshot("refused-library-files")
    close_box(s, box)
    for part in ("書き込めませんでした: sand", "通常のファイルではありません: " + fifo,
                 "書き込めませんでした: clay", "フォルダーの外を指すリンクです: " + link):
        check(part in said, f"the message {said!r} does not say {part!r}")
    wait_until("the material editor to close", lambda: not s.showing(dialog))

    check(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO was replaced")
    check(os.path.islink(link) and os.readlink(link) == outside, "the link was replaced")
    with open(outside, "rb") as f:
        check(f.read() == b"keep", "the file outside the library was written")
    # OK writes every material's file, the model's own unchanged one too.
    check(sorted(os.listdir(library)) == ["clay.quivat", "sand.quivat", "粘性土.quivat"],
          f"the library holds {sorted(os.listdir(library))}")

    saved = s.path("materials.pmxl")
    s.save_model_as(pre, frame, saved)
    dump = kxaccept.run_tool("pmxldump", saved)
    for name in ("sand", "clay"):
        check(f'name "{name}"' in dump, f"the material {name} is not in the saved file")
    pre.check_running()


kxaccept.main(scenario)
