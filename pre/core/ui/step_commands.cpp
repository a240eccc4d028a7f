/*
 * Turns a step window's table of rows into commands of the frame and into the window's popup and
 * tool bars. installStepCommands() first has addStepCommands() create the commands, then describes
 * the menus and bars by command id, hooks up the activation call and hands the description to the
 * frame. Separators and rows owned by the frame create no command but still enter the menu
 * description.
 */
#include "pre/core/ui/step_commands.h"

#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/window_popup.h"

#include <QAction>
#include <QGuiApplication>

namespace kx::pre::ui {

namespace {

QString statusText(const StepCommand &row, const QString &text)
{
    switch (row.tipFrom) {
    case StatusText::OwnString:
        // Only the part before the first line break counts: "Draw a line\nLine" gives "Draw a
        // line".
        return kx::ui::numberedText(row.id).section('\n', 0, 0);
    case StatusText::Named:
        return kx::ui::text(row.tip);
    case StatusText::MenuText:
        return QString(text).remove("...");
    case StatusText::None:
        break;
    }
    return {};
}

// Calls the table's hook as its window becomes the active one (not again while it stays so).
void watchActivation(CSubWnd *window, std::function<void()> activated)
{
    // The lambda keeps `active` between calls, starting at false: the reports true, true, false,
    // true run the hook twice.
    window->frame()->watchActivation(
        window, [active = false, activated = std::move(activated)](bool now) mutable {
            if (now == active)
                return;
            active = now;
            if (now)
                activated();
        });
}

} // namespace

bool ctrlShiftHeld()
{
    // Asks for the keys held at this moment; keyboardModifiers() would give the state as of the
    // last event received.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ControlModifier) && (m & Qt::ShiftModifier);
}

std::function<CommandState()> enabledWhile(std::function<bool()> rule)
{
    return [rule = std::move(rule)] { return CommandState::enabledIf(rule()); };
}

void addStepCommands(CSubWnd *window, const std::vector<StepCommand> &rows)
{
    PreFrame *f = window->frame();
    for (const StepCommand &row : rows) {
        if (row.id == 0 || !row.own)
            continue;
        std::function<CommandState()> rule = row.rule;
        if (!rule)
            rule = [] { return CommandState{}; };
        QAction *a = f->addCommand(row.id, row.run, std::move(rule));
        // The text has to be set before the status tip, since the MenuText case derives the tip
        // from a->text().
        a->setText(row.text ? kx::ui::text(*row.text) : kx::ui::numberedText(row.id));
        if (row.tipFrom != StatusText::None)
            a->setStatusTip(statusText(row, a->text()));
    }
}

kx::ui::InstalledMenus installStepCommands(CSubWnd *window, const StepCommandTable &table)
{
    addStepCommands(window, table.rows);
    kx::ui::WindowMenus menus;
    if (table.popup)
        menus.popups.push_back({table.popup, kx::ui::text(table.popupTitle), kZoomMenu});
    for (const StepCommand &row : table.rows)
        menus.items.push_back({row.menu, row.id, row.own});
    for (const StepToolBar &bar : table.toolBars)
        menus.toolBars.push_back({bar.name, kx::ui::text(bar.title), bar.ids});
    if (table.activated)
        watchActivation(window, table.activated);
    return window->frame()->installStepMenus(window, menus);
}

} // namespace kx::pre::ui
