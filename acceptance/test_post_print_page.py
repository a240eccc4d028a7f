#!/usr/bin/python3
# Post's print command on the analysed excavation example: a contour picture and a text box
# placed with the mouse, the page printed to PDF through the print dialog (the picture's colours
# on paper), the print work saved into a model file and found there by the next start.
import re
import subprocess

import kxaccept
from kxaccept import check, wait_until


def at(s, canvas, fx, fy):
    x, y, w, h = s.extents(canvas)
    return x + int(w * fx), y + int(h * fy)


def enter_page(s, frame):
    s.menu(frame, "ファイル(&F)", "印刷(&P)...")
    return s.find(frame, name="用紙")


def colourful(png):
    image = kxaccept.image_file(png)
    return kxaccept.distinct_colours(kxaccept.crop(image, 0.05, 0.05, 0.9, 0.5))


def scenario(s):
    model = s.solved_example("excavation.pmxl")
    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    canvas = enter_page(s, frame)

    s.click(s.find(frame, "check box", "ｺﾝﾀｰ"))
    kxaccept.held_drag(s, at(s, canvas, 0.2, 0.12), at(s, canvas, 0.8, 0.45))
    s.click(s.find(frame, "check box", "テキスト"))
    s.click_at(*at(s, canvas, 0.2, 0.55))
    s.atspi.Registry.generateMouseEvent(*at(s, canvas, 0.22, 0.56), "b1d")
    editor = s.find(frame, "text", "テキスト")
    wait_until("the editor to take the keys",
               lambda: s.has_state(editor, s.atspi.STATE_FOCUSED))
    s.type_text("Contour of the excavation")
    wait_until("the typed text", lambda: s.text_of(editor) == "Contour of the excavation")
    s.click_at(*at(s, canvas, 0.85, 0.9))
    wait_until("the editor to close", lambda: not s.find_all(frame, "text", "テキスト"))
    print(f"the print page: {s.screenshot('print-page')}")

    pdf = s.path("page.pdf")
    s.print_layout(post, frame, pdf)
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    check(re.search(r"^Pages:\s+1$", info, re.M), f"the PDF is not one page:\n{info}")
    text = " ".join(subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())
    check("Contour of the excavation" in text, f"the PDF reads {text!r}")
    subprocess.run(["pdftoppm", "-r", "40", "-png", "-singlefile", pdf, s.path("page")],
                   check=True, timeout=60)
    colours = colourful(s.path("page.png"))
    check(colours >= 6, f"the printed contour picture has {colours} colours")

    # Back to the result windows; the print work saved into the model file.
    s.click(s.find(frame, "push button", "戻る(B)"))
    wait_until("the menu bar back", lambda: s.find_all(frame, "menu bar"))
    # The dialog offers the model's own name; the whole path is typed over it.
    s.save_post_work(post, frame, model)
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")

    post = s.start("Post", model)
    frame = post.window(role="frame")
    wait_until("the model in Post's title", lambda: "excavation.pmxl" in frame.name)
    enter_page(s, frame)
    again = s.path("again.pdf")
    s.print_layout(post, frame, again)
    text = " ".join(subprocess.run(["pdftotext", again, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())
    check("Contour of the excavation" in text, f"the restored page reads {text!r}")
    s.click(s.find(frame, "push button", "戻る(B)"))
    s.menu(frame, "ファイル(&F)", "終了(&X)")
    check(post.wait_exit() == 0, f"Post ended with {post.proc.returncode}")


kxaccept.main(scenario)
