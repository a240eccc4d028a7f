#pragma once
// Texts of the program's resources for the window code: a string of the string table as a
// QString, a text resource whole, and the menu bar built from a menu text resource.
//
// A menu text has one line per entry: "popup<TAB>title<TAB>name" opens a menu (the name is the
// menu's object name, by which windows and scripts find it), "<id><TAB>text<TAB>
// shortcut<TAB>icon" is a command (the last two may be empty or missing), "-" a separator;
// empty lines and lines beginning with '#' are skipped.

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace kx::ui {

// The whole text of a resource file, UTF-8; empty when it cannot be read.
QString resourceText(const QString &path);

struct ResourceMenuItem
{
    int id = 0; // 0: a separator
    QString text;
    QString shortcut;
    QString icon;
};

struct ResourceMenu
{
    QString title;
    QString name; // ASCII, stable: the menu's object name
    std::vector<ResourceMenuItem> items;
};

// The menus of a menu text; items before the first popup line belong to no menu and are left out.
std::vector<ResourceMenu> parseResourceMenus(const QString &text);

// Builds menus from a menu text into a menu bar. Each command item takes the action that
// `actionFor` gives for its id (none: the item is left out) and gets the item's text, shortcut
// and icon, and the object name "cmd<id>" unless it has one; the frame's hooks may add entries of
// their own around the items.
struct ResourceMenuBuilder
{
    std::function<QAction *(int id)> actionFor;
    // "%1" stands for the item's icon name, e.g. ":/pre/icons/%1.svg".
    QString iconPattern;
    std::function<void(QMenu *, const ResourceMenu &)> popupMade;
    std::function<void(QMenu *, int id)> beforeItem;
    std::function<void(QMenu *, int id)> afterItem;

    // Returns the menus made, in order.
    std::vector<QMenu *> build(QMenuBar *bar, const QString &text) const;
};

} // namespace kx::ui
