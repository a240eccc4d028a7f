#!/usr/bin/python3
# The file dialog of the mesh export for other solvers reads in Japanese: its file list's column
# titles, and no English word among its rows; the export still writes the chosen file.
import kxaccept
from kxaccept import check, wait_until

JAPANESE = ("名前", "サイズ", "更新日時")
ENGLISH = ("Name", "Size", "Type", "Date Modified", "Kind")


def scenario(s):
    pre, frame, _ = s.pre_on_geometry()

    # A mesh to export: generated, decided, back.
    s.menu(frame, "作成(&C)", "生成(&G)")
    decide = s.find(frame, "push button", "決定")
    wait_until("the mesh generated", lambda: s.has_state(decide, s.atspi.STATE_ENABLED))
    s.click(decide)
    s.click(s.find(frame, "push button", "戻る"))
    wait_until("the generation screen gone", lambda: s.find_all(frame, "menu bar"))

    s.menu(frame, "ファイル(&F)", "他ｿﾙﾊﾞｰ用に出力(&E)...")
    s.click(s.find(frame, "push button", "出力"))
    dialog = pre.window(role="dialog")
    headers = wait_until("the file list's column titles", lambda: [
        kxaccept.plain(h.name) for h in s.find_all(dialog, ("column header", "table column header"))
        if h.name] or None)
    s.screenshot("export-file-dialog")
    for title in JAPANESE:
        check(title in headers, f"no column {title} among {headers}")
    english = [h for h in headers if h in ENGLISH]
    check(not english, f"English column titles in the file dialog: {english}")
    # The work folder holds a folder ("private"), listed without an English word.
    cells = wait_until("the file list's rows", lambda: [
        kxaccept.plain(c.name) for c in s.find_all(dialog, ("table cell", "tree item", "list item"))
        if c.name] or None)
    check("private" in cells, f"the folder is not listed: {cells}")
    check("Folder" not in cells, f"a kind in English among {cells}")

    exported = s.path("mesh.txt")
    s.file_dialog(pre, exported)
    s.wait_for_file(exported)


kxaccept.main(scenario)
