#include "pre/core/ui/step_menu.h"

#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/window_popup.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>

namespace kx::pre::ui {

bool ctrlShiftHeld()
{
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ControlModifier) && (m & Qt::ShiftModifier);
}

StepMenu::StepMenu(CSubWnd *window, const char *title, const char *objectName)
    : QObject(window), m_window(window)
{
    CPreMainWnd *f = window->frame();
    m_menu = insertWindowPopup(f, QString::fromUtf8(title), objectName);
    m_menu->menuAction()->setVisible(false);
    connect(f->mdiArea(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *w) { activated(w == m_window); });
}

QAction *StepMenu::add(int id, const QString &text, const QString &tip, std::function<void()> run,
                       std::function<bool()> enabled)
{
    auto update = [this, enabled = std::move(enabled)] {
        return CommandState::enabledIf(m_active && (!enabled || enabled()));
    };
    QAction *a = m_window->frame()->addCommand(id, std::move(run), update);
    a->setText(text);
    a->setStatusTip(tip);
    m_menu->addAction(a);
    return a;
}

void StepMenu::addSeparator()
{
    m_menu->addSeparator();
}

void StepMenu::activated(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_menu->menuAction()->setVisible(active);
    if (onActivated)
        onActivated(active);
    m_window->frame()->updateCommands();
}

} // namespace kx::pre::ui
