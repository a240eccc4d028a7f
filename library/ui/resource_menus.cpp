/*
 * Turns a tab-separated menu text into a list of menus and then into Qt menus on a menu bar.
 * Parsing needs no widgets and can be used alone; the builder parses the text itself, asks its
 * caller for the action of each command and runs the hooks around it.
 */
#include "library/ui/resource_menus.h"

#include "library/ui/ui_text.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace kx::ui {

QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

std::vector<ResourceMenu> parseResourceMenus(const QString &text)
{
    std::vector<ResourceMenu> menus;
    for (QString line : text.split('\n')) {
        // Left in place, the carriage return would stick to the last field, making an icon name
        // "open\r".
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // split() gives at least one field, so f[0] exists; value() gives an empty string for a
        // field the line leaves out.
        const QStringList f = line.split('\t');
        if (f[0] == "popup") {
            menus.push_back({f.value(1), f.value(2), {}});
            continue;
        }
        if (menus.empty())
            continue;
        if (f[0] == "-") {
            // A default item has id 0, which the builder reads as a separator. This is why a
            // command line with id 0 is refused below.
            menus.back().items.push_back({});
            continue;
        }
        bool ok = false;
        const int id = f[0].toInt(&ok);
        if (!ok || id == 0)
            continue; // not a command line
        menus.back().items.push_back({id, f.value(1), f.value(2), f.value(3)});
    }
    return menus;
}

std::vector<QMenu *> ResourceMenuBuilder::build(QMenuBar *bar, const QString &text) const
{
    std::vector<QMenu *> made;
    for (const ResourceMenu &m : parseResourceMenus(text)) {
        QMenu *menu = bar->addMenu(m.title);
        // Windows and scripts find menus and items by these names, never by their titles.
        menu->setObjectName(m.name);
        made.push_back(menu);
        // Runs while the menu is still empty, so entries the hook adds come before the items of
        // the text.
        if (popupMade)
            popupMade(menu, m);
        for (const ResourceMenuItem &item : m.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction *a = actionFor ? actionFor(item.id) : nullptr;
            if (!a)
                continue;
            a->setText(item.text);
            // An action that already has a name keeps it, so lookups by that name go on working.
            if (a->objectName().isEmpty())
                a->setObjectName(QString("cmd%1").arg(item.id));
            // The command's prompt, shown in the status bar while the item is highlighted and
            // while a tool-bar button of the same action is hovered.
            a->setStatusTip(numberedText(item.id).section('\n', 0, 0));
            // An empty field leaves the action's own shortcut untouched; the icon below is treated
            // likewise.
            if (!item.shortcut.isEmpty())
                a->setShortcut(QKeySequence(item.shortcut));
            if (!item.icon.isEmpty() && !iconPattern.isEmpty())
                a->setIcon(QIcon(iconPattern.arg(item.icon)));
            if (beforeItem)
                beforeItem(menu, item.id);
            menu->addAction(a);
            if (afterItem)
                afterItem(menu, item.id);
        }
    }
    return made;
}

} // namespace kx::ui
