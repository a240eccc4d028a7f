#include "pre/frame/ui/frame_actions.h"

#include "library/errors/error.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/window/frame_commands.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace kx::pre::ui {

namespace {
// The pictures of the menu items and tool-bar buttons, by the name their resource text gives.
constexpr const char *kIconPattern = ":/pre/icons/%1.svg";
} // namespace

FrameActions::FrameActions(QWidget &owner, std::function<void()> afterRun)
    : m_owner(owner), m_afterRun(std::move(afterRun))
{}

QString FrameActions::promptOf(int id)
{
    return kx::ui::numberedText(id).section('\n', 0, 0);
}

QAction *FrameActions::add(int id, std::function<void()> run, PreFrame::StateRule state,
                           const QString &prompt)
{
    Command &c = m_commands[id];
    if (!c.action) {
        c.action = new QAction(&m_owner);
        c.action->setObjectName(QString("cmd%1").arg(id));
        QObject::connect(c.action, &QAction::triggered, &m_owner, [this, id] {
            Command &cc = m_commands[id];
            try {
                if (cc.run)
                    cc.run();
            } catch (const UserException &) {
                // The command was abandoned by the user in an error dialog.
            }
            m_afterRun();
        });
    }
    c.run = std::move(run);
    c.state = std::move(state);
    c.prompt = prompt;
    return c.action;
}

QAction *FrameActions::action(int id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

void FrameActions::run(int id)
{
    m_afterRun();
    if (QAction *a = action(id); a && a->isEnabled())
        a->trigger();
}

void FrameActions::applyStates(const StateFilter &filter)
{
    for (auto &[id, c] : m_commands)
        if (c.state)
            kx::ui::applyCommandState(c.action, filter(id, c.state()), c.prompt);
}

void FrameActions::buildMenuBar(QMenuBar *bar, const QString &menusText)
{
    kx::ui::ResourceMenuBuilder b;
    b.iconPattern = kIconPattern;
    b.actionFor = [this](int id) { return action(id); };
    // The recent files stand just before Exit, after the separator above it and with one of
    // their own below (the menu shows a separator between shown items only).
    b.beforeItem = [this](QMenu *menu, int id) {
        if (id != cmd::Exit)
            return;
        for (int i = 0; i < 4; ++i)
            menu->addAction(action(cmd::FirstRecent + i));
        menu->addSeparator();
    };
    b.build(bar, menusText);
}

void FrameActions::fillToolBar(QToolBar *bar, const QString &toolBarText)
{
    for (const QString &line : toolBarText.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line == "-") {
            bar->addSeparator();
            continue;
        }
        const int id = line.section('\t', 0, 0).toInt();
        QAction *a = action(id);
        if (!a)
            continue;
        // A button without a menu item: its picture named here, its texts its command's own.
        const QString icon = line.section('\t', 1, 1);
        if (!icon.isEmpty() && a->icon().isNull())
            a->setIcon(QIcon(QString(kIconPattern).arg(icon)));
        if (a->text().isEmpty()) {
            const QString text = kx::ui::numberedText(id);
            a->setText(text.section('\n', 1, 1));
            a->setStatusTip(text.section('\n', 0, 0));
        }
        bar->addAction(a);
    }
}

} // namespace kx::pre::ui
