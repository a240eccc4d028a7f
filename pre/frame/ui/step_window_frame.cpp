#include "pre/frame/ui/step_window_frame.h"

#include "library/layout/ui/layout_tool_bars.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/frame_logic.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace kx::pre::ui {

namespace {

// Runs `then` once more after `frame` has become active again (a box over it just closed and the
// window system has not yet given activation back).
class ActivationWatch : public QObject
{
public:
    ActivationWatch(QWidget *frame, std::function<void()> then)
        : QObject(frame), m_then(std::move(then))
    {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            // After the area has answered the activation itself.
            QTimer::singleShot(0, watched, m_then);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void StepWindowFrame::watchActivation(CSubWnd *window, std::function<void(bool active)> changed)
{
    m_activationWatches.push_back(connect(
        mdiArea(), &QMdiArea::subWindowActivated, window,
        [window, changed = std::move(changed)](QMdiSubWindow *w) { changed(w == window); }));
}

void StepWindowFrame::returnToStep(int stepCommand)
{
    const auto then = [this, stepCommand] {
        // The area deactivated its window as the frame became active again: activated anew, it
        // has its title, menus and tools back.
        mdiArea()->setActiveSubWindow(nullptr);
        runCommand(stepCommand);
    };
    QTimer::singleShot(0, this, then);
    if (!isActiveWindow())
        new ActivationWatch(this, then);
}

void StepWindowFrame::whenModelReplaced(QObject *context, std::function<void(bool bySave)> then)
{
    // A save that read the model back at another step tells of it as a replacement right after
    // its own notice: one call for both.
    auto saved = std::make_shared<bool>(false);
    connect(this, &StepWindowFrame::modelChangeBroadcast, context,
            [then = std::move(then), saved](int kind) {
                if (kind == -msg::ModelSaved || (kind == -msg::ModelReplaced && !*saved))
                    then(kind == -msg::ModelSaved);
                *saved = kind == -msg::ModelSaved;
            });
}

void StepWindowFrame::placeAtMenuHead(const char *menu, const std::vector<int> &ids)
{
    auto *popup = menuBar()->findChild<QMenu *>(menu);
    if (!popup)
        return;
    QAction *first = popup->actions().isEmpty() ? nullptr : popup->actions().first();
    for (int id : ids) {
        if (id == 0)
            popup->insertSeparator(first);
        else
            popup->insertAction(first, action(id));
    }
}

void StepWindowFrame::post(std::function<void()> work)
{
    QTimer::singleShot(0, this, std::move(work));
}

void StepWindowFrame::restFrameInput(const CSubWnd *window, bool rest)
{
    menuBar()->setEnabled(!rest);
    for (QToolBar *t : findChildren<QToolBar *>())
        t->setEnabled(!rest);
    for (QMdiSubWindow *w : mdiArea()->subWindowList())
        if (w != window)
            w->setEnabled(!rest);
}

void StepWindowFrame::dockPalette(QDockWidget *palette)
{
    addDockWidget(Qt::TopDockWidgetArea, palette);
    m_palettes.emplace_back(palette);
}

void StepWindowFrame::dockLayoutBars(layout::ui::LayoutToolBars &bars,
                                     const std::string &programKey)
{
    bars.dock(*this, programKey);
}

StepWindowFrame::~StepWindowFrame()
{
    stopAnswering();
}

void StepWindowFrame::stopAnswering()
{
    for (const QMetaObject::Connection &c : m_activationWatches)
        disconnect(c);
    m_activationWatches.clear();
    for (const QPointer<QDockWidget> &p : m_palettes)
        if (p)
            p->blockSignals(true);
}

} // namespace kx::pre::ui
