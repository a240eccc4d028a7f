// Menus built from a menu text: popups in order, items with their texts, keys and icons,
// separators kept, unknown commands left out, and the frame's hooks around the items.
#include "library/ui/resource_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kx::ui {
namespace {

// Mixes the cases the parser must sort out: a comment, a command before any popup, both line
// endings, an empty line, missing trailing fields and a line whose id is not a number. Id 4 parses
// but gets no action in the build test.
const char *kText = "# comment\n"
                    "9\tbefore any popup\n"
                    "popup\tファイル(&F)\tfileMenu\r\n"
                    "1\t開く(&O)...\tCtrl+O\topen\r\n"
                    "-\n"
                    "2\t終了(&X)\n"
                    "\n"
                    "popup\t表示(&V)\tviewMenu\n"
                    "3\t全体図(&O)\tF9\n"
                    "x\tnot a command\n"
                    "4\tstill to come\n";

TEST(ResourceMenus, ParsesPopupsItemsAndSeparators)
{
    const auto menus = parseResourceMenus(QString::fromUtf8(kText));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].title, QString::fromUtf8("ファイル(&F)"));
    EXPECT_EQ(menus[0].name, "fileMenu");
    // Open, separator and exit: the empty line adds nothing.
    ASSERT_EQ(menus[0].items.size(), 3u);
    EXPECT_EQ(menus[0].items[0].id, 1);
    EXPECT_EQ(menus[0].items[0].shortcut, "Ctrl+O");
    // This line ends in \r\n, so the match also shows that the carriage return is cut off.
    EXPECT_EQ(menus[0].items[0].icon, "open");
    EXPECT_EQ(menus[0].items[1].id, 0); // the separator
    // The line stops after its text, and the missing field reads as empty.
    EXPECT_EQ(menus[0].items[2].shortcut, "");
    ASSERT_EQ(menus[1].items.size(), 2u);
    // The "x" line between ids 3 and 4 is dropped without ending the menu.
    EXPECT_EQ(menus[1].items[1].id, 4);
}

TEST(ResourceMenus, BuildsWithTheFramesActionsAndHooks)
{
    QMenuBar bar;
    // The map owns the actions and the menus only refer to them. Declared after the bar, it is
    // destroyed first, and each dying action takes itself out of its menu.
    std::map<int, std::unique_ptr<QAction>> actions;
    for (int id : {1, 2, 3})
        actions[id] = std::make_unique<QAction>();
    std::vector<std::string> order;
    ResourceMenuBuilder b;
    // Returns null for id 4, the builder's sign to leave the item out.
    b.actionFor = [&](int id) { return actions.count(id) ? actions[id].get() : nullptr; };
    b.iconPattern = ":/none/%1.svg";
    b.popupMade = [&](QMenu *, const ResourceMenu &m) { order.push_back(m.title.toStdString()); };
    b.beforeItem = [&](QMenu *, int id) { order.push_back("before " + std::to_string(id)); };
    b.afterItem = [&](QMenu *, int id) { order.push_back("after " + std::to_string(id)); };
    const std::vector<QMenu *> menus = b.build(&bar, QString::fromUtf8(kText));
    ASSERT_EQ(menus.size(), 2u);
    // Neither the separator nor id 4 appears: the item hooks run only for commands that have an
    // action.
    EXPECT_EQ(order, (std::vector<std::string>{"ファイル(&F)", "before 1", "after 1", "before 2",
                                               "after 2", "表示(&V)", "before 3", "after 3"}));
    EXPECT_EQ(menus[0]->actions().size(), 3); // open, separator, exit
    EXPECT_TRUE(menus[0]->actions()[1]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("開く(&O)..."));
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence("F9"));
    EXPECT_EQ(menus[1]->actions().size(), 1) << "a command still to come is left out";
    // Found by their names, not their Japanese titles.
    EXPECT_EQ(bar.findChild<QMenu *>("viewMenu"), menus[1]);
    EXPECT_EQ(actions[3]->objectName(), "cmd3");
}

} // namespace
} // namespace kx::ui
