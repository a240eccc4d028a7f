#include "pre/mesh/ui/screen_bar.h"

#include "library/ui/bmp_button.h"
#include "library/ui/kx_mdi_frame.h"
#include "pre/core/ui/pre_frame.h"

#include <QAction>
#include <QRegularExpression>

#include <map>

namespace kx::pre::ui {

namespace {

constexpr int kPictureSize = 16;

// A picture button shows its frame command as the frame's own tool bar does.
void showFrameCommand(kx::ui::CBmpButton *b, const QAction *a)
{
    if (!b->hasBitmap() && !a->icon().isNull())
        b->setBitmap(a->icon().pixmap(kPictureSize, kPictureSize));
    b->setEnabled(a->isEnabled());
    if (a->isCheckable())
        b->SetCheck(a->isChecked() ? 1 : 0);
}

} // namespace

QString plainCaption(const QString &caption)
{
    return QString(caption).remove(QRegularExpression(R"(\(&.\))")).remove('&');
}

kx::ui::CDlgBarEx *buildScreenBar(PreFrame *frame, int barId,
                                  const std::vector<ScreenBarItem> &items)
{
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
        QObject::connect(a, &QAction::changed, b, [b, a] { showFrameCommand(b, a); });
    }
    QObject::connect(bar, &kx::ui::CDlgBarEx::commandTriggered, bar, [frame, own](int id) {
        if (const auto it = own.find(id); it != own.end())
            it->second();
        else
            frame->runCommand(id);
    });
    return bar;
}

} // namespace kx::pre::ui
