/*
 * Turns a screen's items into a dialog bar whose push buttons act in one of two ways. An item with
 * its own function is kept in a map by id, while an item without one mirrors the frame's QAction
 * of the same id. Both kinds meet in one commandTriggered handler, which looks in the map first
 * and otherwise hands the id to the frame.
 */
#include "pre/mesh/ui/screen_bar.h"

#include "library/ui/bmp_button.h"
#include "library/ui/kx_mdi_frame.h"
#include "pre/core/ui/pre_frame.h"

#include <QAction>
#include <QRegularExpression>

#include <map>

// The pictures live in a static library: their resource is registered by hand.
static void initScreenBarPictures()
{
    Q_INIT_RESOURCE(screen_bar_pictures);
}

namespace kx::pre::ui {

namespace {

// A picture button shows its frame command's state.
void showFrameCommand(kx::ui::CBmpButton *b, const QAction *a)
{
    b->setEnabled(a->isEnabled());
    if (a->isCheckable())
        b->SetCheck(a->isChecked() ? 1 : 0);
}

} // namespace

QString plainCaption(const QString &caption)
{
    // The bracketed mnemonic goes first: "戻る(&B)" becomes "戻る" and "&Open" becomes "Open". Were
    // the lone '&' removed first, the pattern would no longer match and "(B)" would stay in the
    // name.
    return QString(caption).remove(QRegularExpression(R"(\(&.\))")).remove('&');
}

ScreenBarItem framePicture(int id)
{
    static const std::map<int, const char *> pictures = {
        {cmd::Print, "@screen_print"},
        {cmd::Copy, "@screen_copy"},
        {cmd::ZoomIn, "@screen_zoomin"},
        {cmd::ZoomOut, "@screen_zoomout"},
    };
    const auto it = pictures.find(id);
    return {{kx::ui::BarControl::PushButton, id, it != pictures.end() ? it->second : ""}};
}

kx::ui::CDlgBarEx *buildScreenBar(PreFrame *frame, int barId,
                                  const std::vector<ScreenBarItem> &items)
{
    // A function-local static runs the registration once, at the first bar built, before the
    // controls are created.
    static const bool registered = (initScreenBarPictures(), true);
    (void)registered;
    std::vector<kx::ui::BarControl> controls;
    for (const ScreenBarItem &item : items)
        controls.push_back(item.control);
    auto *bar = new kx::ui::CDlgBarEx;
    // The frame shows a held button's prompt and takes the scrolling keys for the screen.
    bar->Create(dynamic_cast<kx::ui::CKXMDIFrame *>(frame), controls, barId);
    std::map<int, std::function<void()>> own;
    for (const ScreenBarItem &item : items) {
        if (item.control.kind != kx::ui::BarControl::PushButton)
            continue;
        const int id = item.control.id;
        auto *b = qobject_cast<kx::ui::CBmpButton *>(bar->control(id));
        if (item.run) {
            own[id] = item.run;
            b->setAccessibleName(plainCaption(item.control.caption));
            continue;
        }
        QAction *a = frame->action(id);
        if (!a) {
            // A command of an area this frame was built without.
            b->hide();
            continue;
        }
        b->setAccessibleName(b->toolTip());
        showFrameCommand(b, a);
        // The button is the connection's context, so the connection ends with it and the lambda
        // cannot reach a deleted button.
        QObject::connect(a, &QAction::changed, b, [b, a] { showFrameCommand(b, a); });
    }
    // The map is captured by value because the local one is gone once this function returns, while
    // clicks come later.
    QObject::connect(bar, &kx::ui::CDlgBarEx::commandTriggered, bar, [frame, own](int id) {
        if (const auto it = own.find(id); it != own.end())
            it->second();
        else
            frame->runCommand(id);
    });
    return bar;
}

} // namespace kx::pre::ui
