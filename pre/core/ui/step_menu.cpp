/*
 * Collects a step window's popup item by item and hands it to the frame. The constructor enters
 * the popup, which add() and addSeparator() refer to by name, and install() passes on the finished
 * table. The commands themselves reach the frame already in add().
 */
#include "pre/core/ui/step_menu.h"

#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/window_popup.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>

namespace kx::pre::ui {

bool ctrlShiftHeld()
{
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ControlModifier) && (m & Qt::ShiftModifier);
}

StepMenu::StepMenu(CSubWnd *window, const std::string &title, const char *objectName)
    : QObject(window), m_window(window)
{
    m_table.popups.push_back({objectName, QString::fromStdString(title), kZoomMenu});
    connect(window->frame()->mdiArea(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *w) { activated(w == m_window); });
}

QAction *StepMenu::add(int id, const QString &text, const QString &tip, std::function<void()> run,
                       std::function<bool()> enabled)
{
    auto update = [enabled = std::move(enabled)] {
        // An empty `enabled` means always enabled; it is tested first because calling an empty
        // std::function throws.
        return CommandState::enabledIf(!enabled || enabled());
    };
    QAction *a = m_window->frame()->addCommand(id, std::move(run), update);
    a->setText(text);
    a->setStatusTip(tip);
    m_table.items.push_back({m_table.popups.front().name, id});
    return a;
}

void StepMenu::addSeparator()
{
    m_table.items.push_back({m_table.popups.front().name, 0});
}

void StepMenu::install()
{
    m_window->frame()->installStepMenus(m_window, m_table);
}

void StepMenu::activated(bool active)
{
    // A switch between two other windows reports false again, so only real changes reach
    // onActivated.
    if (active == m_active)
        return;
    m_active = active;
    if (onActivated)
        onActivated(active);
}

} // namespace kx::pre::ui
