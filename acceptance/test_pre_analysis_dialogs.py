#!/usr/bin/python3
# pre's analysis dialogs as a user meets them: the physical model's elasto-plastic list offers
# Tresca and Huber-Von Mises only; the wire and beam constants carry 複写(&C) and 印刷(&P)...
# beside OK and ｷｬﾝｾﾙ, and 複写 puts the table on the clipboard. The main tool bar holds print
# before mail and the switch to the post-processor.
import kxaccept
from kxaccept import check, wait_until


def scenario(s):
    # A model with wire and beam sets, in its region window, whose analysis menu holds them.
    model = s.path("beams.pmxl")
    kxaccept.run_tool("beam_model", model)
    pre = s.start("pre", model)
    frame = pre.window(role="frame")
    wait_until("the model in pre's title", lambda: "beams -" in frame.name)
    # The main tool bar's print button stands before mail, and the switch to Post is on it.
    buttons = {b.name: s.extents(b) for bar in s.find_all(frame, "tool bar")
               for b in s.find_all(bar, "push button")}
    check({"印刷(P)", "送信(D)", "ポストプロセッサを起動(P)"} <= buttons.keys(),
          f"the tool bars hold {sorted(buttons)}")
    check(buttons["印刷(P)"][0] < buttons["送信(D)"][0],
          f"print at {buttons['印刷(P)']}, mail at {buttons['送信(D)']}")
    s.menu(frame, "作成(&C)", "解析域(&S)")

    dialog, _ = kxaccept.open_plastic_criteria(s, pre, frame)
    check(s.shown_item(frame, "Tresca") is not None, "Tresca is not offered")
    for law in ("Mohr-Coulomb", "Drucker-Prager"):
        check(s.shown_item(frame, law) is None, f"the elasto-plastic list offers {law}")
    s.screenshot("elasto-plastic-list")
    s.key("Escape")
    s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
    wait_until("the physical model dialog to close", lambda: not s.showing(dialog))

    for item, title in (("ワイヤー定数(&L)...", "ワイヤー定数設定"), ("梁定数(&H)...", "梁 定数設定")):
        s.menu_when_enabled(frame, "解析(&A)", item)
        dialog = pre.window(name=title, role="dialog")
        for button in ("複写(&C)", "印刷(&P)...", "OK", "ｷｬﾝｾﾙ"):
            s.find(dialog, "push button", button)
        s.click(s.find(dialog, "push button", "複写(&C)"))
        wait_until(f"{title}'s table on the clipboard",
                   lambda: (lambda t: t if t and "No" in t else None)(clipboard_text(s)))
        s.screenshot(title)
        s.click(s.find(dialog, "push button", "ｷｬﾝｾﾙ"))
        wait_until(f"{title} to close", lambda: not s.showing(dialog))
    pre.check_running()


def clipboard_text(s):
    try:
        with open(s.clipboard("UTF8_STRING", s.path("clip.txt")), encoding="utf-8") as f:
            return f.read()
    except kxaccept.Failure:
        return None


kxaccept.main(scenario)
