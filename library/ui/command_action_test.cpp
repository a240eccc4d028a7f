// The one applier of a command's state, and a window's menus holding its own items only.
#include "library/ui/command_action.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kx::ui {
namespace {

TEST(ApplyCommandState, ShowsEveryPartOfTheState)
{
    QAction a;
    a.setText("own text");
    CommandState s;
    s.enabled = false;
    s.checkable = true;
    s.checked = true;
    applyCommandState(&a, s, "own prompt");
    EXPECT_FALSE(a.isEnabled());
    EXPECT_TRUE(a.isCheckable());
    EXPECT_TRUE(a.isChecked());
    EXPECT_EQ(a.text(), "own text") << "an empty text keeps the menu's";
    EXPECT_EQ(a.statusTip(), "own prompt");

    s = CommandState::absent();
    s.text = "new text";
    s.prompt = "why not";
    applyCommandState(&a, s, "own prompt");
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(a.isChecked()) << "a state that is not checkable takes the check away";
    EXPECT_EQ(a.text(), "new text");
    EXPECT_EQ(a.statusTip(), "why not");

    applyCommandState(&a, CommandState{});
    EXPECT_EQ(a.statusTip(), "why not") << "no prompt given: the tip stays";
}

// A hidden item leaves the menu (a screen reader would still list it) and comes back to its
// place when it shows again; separators stay between shown items only.
TEST(HoldShownItems, AMenuHoldsItsShownItemsOnly)
{
    QMenu menu;
    std::map<int, QAction *> a;
    for (int id : {1, 2, 3, 4})
        a[id] = new QAction(QString::number(id), &menu);
    menu.addAction(a[1]);
    menu.addAction(a[2]);
    menu.addSeparator();
    menu.addAction(a[3]);
    const auto held = [&menu] {
        std::string out;
        for (const QAction *x : menu.actions())
            out += x->isSeparator() ? "-" : x->text().toStdString();
        return out;
    };
    holdShownItems(&menu);
    EXPECT_EQ(held(), "12-3");
    a[2]->setVisible(false);
    holdShownItems(&menu);
    EXPECT_EQ(held(), "1-3");
    a[3]->setVisible(false);
    holdShownItems(&menu);
    EXPECT_EQ(held(), "1") << "no separator at the end";
    // An item taken while others are out joins after the one before it.
    menu.insertAction(nullptr, a[4]);
    holdShownItems(&menu);
    EXPECT_EQ(held(), "14");
    a[2]->setVisible(true);
    a[3]->setVisible(true);
    holdShownItems(&menu);
    EXPECT_EQ(held(), "142-3");
    delete a[4];
    holdShownItems(&menu);
    EXPECT_EQ(held(), "12-3") << "a deleted item is forgotten";
}

TEST(HoldShownItems, AMenuBarHoldsItsShownMenusOnly)
{
    QMenuBar bar;
    QMenu *file = bar.addMenu("file");
    QMenu *own = bar.addMenu("own");
    QMenu *help = bar.addMenu("help");
    own->menuAction()->setVisible(false);
    holdShownItems(&bar);
    EXPECT_EQ(bar.actions(), (QList<QAction *>{file->menuAction(), help->menuAction()}));
    own->menuAction()->setVisible(true);
    holdShownItems(&bar);
    EXPECT_EQ(bar.actions(),
              (QList<QAction *>{file->menuAction(), own->menuAction(), help->menuAction()}));
}

} // namespace
} // namespace kx::ui
