#include "pre/frame/ui/frame_keys.h"

#include "pre/core/window/accelerators.h"
#include "pre/frame/ui/frame_actions.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace kx::pre::ui {

namespace {

// Whether an item of the action is shown, as Qt decides whether its own key is live: a menu's
// item through the item that opens the menu, up to the menu bar.
bool shownItem(const QAction *a)
{
    for (QObject *o : a->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(o)) {
            if (shownItem(menu->menuAction()))
                return true;
        } else if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible()) {
            return true;
        }
    }
    return false;
}

} // namespace

FrameKeys::FrameKeys(QWidget &owner, FrameActions &actions) : m_owner(owner), m_actions(actions) {}

void FrameKeys::carry(int table, bool overScreen)
{
    if (table == m_table && overScreen == m_overScreen)
        return;
    m_table = table;
    m_overScreen = overScreen;
    // The shortcuts are kept and given new keys: a table may change while the frame's children
    // are being walked (an activation during show), so none is ever deleted here.
    std::size_t used = 0;
    const QList<QAction *> actions = m_owner.findChildren<QAction *>();
    for (const AccelKey &k : AcceleratorTable(table)) {
        const QKeySequence keys(QString::fromLatin1(k.keys));
        // A key of a command still to come does nothing, so the window's own handling keeps it.
        if (!m_actions.action(k.command))
            continue;
        // A command that carries the key itself (its menu item shows it) needs no second binding;
        // over a screen, only where an item of it is shown: the hidden menu bar carries none.
        const bool carried = std::any_of(actions.begin(), actions.end(), [&](QAction *a) {
            return a->shortcuts().contains(keys) && (!overScreen || shownItem(a));
        });
        if (carried)
            continue;
        if (used == m_shortcuts.size()) {
            auto *sc = new QShortcut(&m_owner);
            sc->setContext(Qt::WindowShortcut);
            QObject::connect(sc, &QShortcut::activated, &m_owner, [this, sc] {
                if (const int command = sc->property("command").toInt())
                    m_actions.run(command);
            });
            m_shortcuts.push_back(sc);
        }
        QShortcut *sc = m_shortcuts[used];
        sc->setKey(keys);
        sc->setObjectName(QString("accel:%1").arg(k.keys));
        sc->setEnabled(true);
        sc->setProperty("command", k.command);
        ++used;
    }
    for (std::size_t i = used; i < m_shortcuts.size(); ++i) {
        m_shortcuts[i]->setEnabled(false);
        m_shortcuts[i]->setKey(QKeySequence());
        m_shortcuts[i]->setProperty("command", 0);
    }
}

int FrameKeys::commandOf(const QString &keys) const
{
    const QKeySequence seq(keys);
    for (const AccelKey &k : AcceleratorTable(m_table))
        if (QKeySequence(QString::fromLatin1(k.keys)) == seq && m_actions.action(k.command))
            return k.command;
    return 0;
}

bool FrameKeys::activate(const QString &keys)
{
    const QKeySequence seq(keys);
    for (QShortcut *sc : m_shortcuts) {
        if (sc->key() == seq && sc->isEnabled()) {
            emit sc->activated();
            return true;
        }
    }
    if (const int c = commandOf(keys)) {
        m_actions.run(c);
        return true;
    }
    return false;
}

} // namespace kx::pre::ui
