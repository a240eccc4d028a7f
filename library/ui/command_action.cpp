#include "library/ui/command_action.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace kx::ui {

void applyCommandState(QAction *a, const CommandState &s, const QString &ownPrompt)
{
    if (!s.prompt.empty())
        a->setStatusTip(QString::fromStdString(s.prompt));
    else if (!ownPrompt.isNull())
        a->setStatusTip(ownPrompt);
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    a->setCheckable(s.checkable);
    a->setChecked(s.checkable && s.checked);
    if (!s.text.empty())
        a->setText(QString::fromStdString(s.text));
}

namespace {

// Every item a menu has held, in order: a child of the menu, so it goes with it.
class HeldItems : public QObject
{
public:
    explicit HeldItems(QObject *menu) : QObject(menu) { setObjectName(kName); }
    static constexpr const char *kName = "kxHeldItems";
    std::vector<QPointer<QAction>> all;
};

HeldItems &heldItems(QWidget *menu)
{
    if (auto *h = menu->findChild<QObject *>(HeldItems::kName, Qt::FindDirectChildrenOnly))
        return *static_cast<HeldItems *>(h);
    return *new HeldItems(menu);
}

} // namespace

void holdShownItems(QWidget *menu)
{
    std::vector<QPointer<QAction>> &all = heldItems(menu).all;
    // Items taken since: after the item before them in the menu, else first.
    const QList<QAction *> held = menu->actions();
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (std::find(all.begin(), all.end(), held[i]) != all.end())
            continue;
        auto at = all.begin();
        if (i > 0)
            at = std::find(all.begin(), all.end(), held[i - 1]) + 1;
        all.insert(at, held[i]);
    }
    std::erase_if(all, [](const QPointer<QAction> &a) { return a.isNull(); });
    // Separators are alike: the kept places take the menu's shown separators in turn.
    std::vector<int> items; // indexes into `all` + 1, 0 for a separator
    std::vector<QAction *> separators;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i]->isSeparator())
            items.push_back(int(i) + 1);
        else if (all[i]->isVisible()) {
            items.push_back(0);
            separators.push_back(all[i]);
        }
    }
    const auto shown = [&all](int i) { return all[std::size_t(i - 1)]->isVisible(); };
    std::vector<QAction *> wanted;
    std::size_t next = 0;
    for (int item : ownMenuItems(items, shown))
        wanted.push_back(item ? all[std::size_t(item - 1)].data() : separators[next++]);
    if (std::vector<QAction *>(held.begin(), held.end()) == wanted)
        return;
    for (QAction *a : held)
        menu->removeAction(a);
    menu->addActions(QList<QAction *>(wanted.begin(), wanted.end()));
}

} // namespace kx::ui
