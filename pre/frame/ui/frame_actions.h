#pragma once
// The pre-processor frame's command table: one action per command id, its run and its state
// rule. The headless controllers' rows and the step windows' commands become rows here; the
// frame's menus, tool bar and keys carry the actions made here.

#include "library/utilities/command_state.h"
#include "pre/core/ui/pre_frame.h"

#include <QString>

#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace kx::pre::ui {

class FrameActions
{
public:
    // Filters the state a rule gives (the frame rests the commands of windows not active).
    using StateFilter = std::function<CommandState(int id, const CommandState &own)>;

    // The actions are children of `owner` named "cmd<id>"; `afterRun` follows every run.
    FrameActions(QWidget &owner, std::function<void()> afterRun);

    // Makes (or remakes) command `id`. Without a rule the item stays as made; `prompt` (null:
    // the item keeps its status tip) is the item's prompt while it is available.
    QAction *add(int id, std::function<void()> run, PreFrame::StateRule state = {},
                 const QString &prompt = QString());
    // Every row of a headless controller's table, bound to the controller.
    template <class Controller> void bind(Controller &controller);
    QAction *action(int id) const;
    // Runs a command as its menu item would: after the rules, when its item is enabled.
    void run(int id);
    // Shows every rule's state on its action.
    void applyStates(const StateFilter &filter);

    // The menu bar and the tool bar from the program's resource texts.
    void buildMenuBar(QMenuBar *bar, const QString &menusText);
    void fillToolBar(QToolBar *bar, const QString &toolBarText);

private:
    struct Command
    {
        QAction *action = nullptr;
        std::function<void()> run;
        PreFrame::StateRule state;
        QString prompt;
    };
    static QString promptOf(int id);

    QWidget &m_owner;
    std::function<void()> m_afterRun;
    std::map<int, Command> m_commands;
};

template <class Controller> void FrameActions::bind(Controller &controller)
{
    for (const auto &row : Controller::commands()) {
        PreFrame::StateRule state;
        if (row.rule != decltype(row.rule)::None)
            state = [&controller, row] { return controller.state(row); };
        // An unavailable command may say why in its prompt, else it shows its own.
        add(
            row.id, [&controller, row] { row.run(controller, row.id); }, std::move(state),
            promptOf(row.id));
    }
}

} // namespace kx::pre::ui
