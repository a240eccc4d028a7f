// The MDI arrangements on a real workspace: a default, cascaded or tiled child is a large share of
// the workspace and never the size of its empty content; tiles share the area out without gaps
// or overlaps; a maximised child is restored before it is arranged; the minimised ones line up
// along the bottom.
#include "library/ui/mdi_arrange.h"

#include "platform/testing/case_names.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;

struct TileCase
{
    const char *name;
    int count;
    bool sideBySide;
    std::vector<int> perLine; // tiles in each column (side by side) or row
};

class Tiles : public ::testing::TestWithParam<TileCase>
{
};

TEST_P(Tiles, ShareTheAreaOutInLines)
{
    const TileCase &c = GetParam();
    const QRect area(0, 0, 1200, 672);
    const std::vector<QRect> tiles = tiledRects(area, c.count, c.sideBySide);
    ASSERT_EQ(int(tiles.size()), c.count);
    long covered = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(area.contains(tiles[i])) << i;
        covered += long(tiles[i].width()) * tiles[i].height();
        for (std::size_t j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i].intersects(tiles[j])) << i << " " << j;
    }
    EXPECT_EQ(covered, long(area.width()) * area.height());
    // The lines, in order: tiles that share a column's x (or a row's y).
    std::vector<int> lines;
    int at = -1;
    for (const QRect &t : tiles) {
        const int key = c.sideBySide ? t.x() : t.y();
        if (key != at) {
            lines.push_back(0);
            at = key;
        }
        ++lines.back();
    }
    EXPECT_EQ(lines, c.perLine);
}

const TileCase kTiles[] = {
    {"OneFillsTheArea", 1, true, {1}},
    {"TwoSideBySide", 2, true, {1, 1}},
    {"TwoOneAboveAnother", 2, false, {1, 1}},
    {"FiveInTwoColumnsTheLastTakesTheRest", 5, true, {2, 3}},
    {"FiveInTwoRowsTheLastTakesTheRest", 5, false, {2, 3}},
    {"NineInThreeColumns", 9, true, {3, 3, 3}},
};
INSTANTIATE_TEST_SUITE_P(Arrangements, Tiles, ::testing::ValuesIn(kTiles),
                         kx::testing_support::CaseName{});

TEST(StaggeredRects, ALargeShareEachOneATitleBarFurtherAndAllInsideTheArea)
{
    const QRect area(0, 0, 1200, 672);
    const int step = 24;
    // A third of 672 holds 9 steps: the tenth rectangle starts at the top left again.
    for (int i = 0; i < 12; ++i) {
        const QRect r = staggeredRect(area, i, step);
        EXPECT_EQ(r.topLeft(), QPoint(step * (i % 10), step * (i % 10))) << i;
        EXPECT_EQ(r.size(), QSize(1200 - 9 * step, 672 - 9 * step)) << i;
        EXPECT_TRUE(area.contains(r)) << i;
    }
}

class Workspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(1200, 700);
        for (int i = 0; i < 5; ++i) {
            // The content asks for little: the arrangement must not take its size.
            auto *w = area.addSubWindow(new QLabel(QString::number(i)));
            w->setObjectName(QString("w%1").arg(i));
            w->resize(120, 96);
            children.push_back(w);
        }
        area.show();
        for (QMdiSubWindow *w : children)
            w->show();
        area.setActiveSubWindow(children[2]);
        QApplication::processEvents();
    }
    QRect viewport() const { return area.viewport()->rect(); }
    bool large(const QRect &r) const
    {
        return r.width() * 2 > viewport().width() && r.height() * 2 > viewport().height();
    }

    QMdiArea area;
    std::vector<QMdiSubWindow *> children;
};

TEST_F(Workspace, CascadeRestoresTheMaximisedChildAndStaggersLargeWindowsTheActiveOnTop)
{
    children[2]->showMaximized();
    QApplication::processEvents();
    cascadeWindows(area);
    QApplication::processEvents();
    const int step = staggerStep(*children[0]);
    const QList<QMdiSubWindow *> stack = area.subWindowList(QMdiArea::StackingOrder);
    for (int i = 0; i < stack.size(); ++i) {
        EXPECT_FALSE(stack[i]->isMaximized());
        EXPECT_TRUE(large(stack[i]->geometry())) << i;
        EXPECT_EQ(stack[i]->pos(), QPoint(step * i, step * i)) << i;
    }
    EXPECT_EQ(stack.back(), children[2]);
    EXPECT_EQ(area.activeSubWindow(), children[2]);
}

TEST_F(Workspace, TilesCoverTheWorkspaceWithTheActiveChildFirst)
{
    for (bool sideBySide : {false, true}) {
        tileWindows(area, sideBySide);
        QApplication::processEvents();
        long covered = 0;
        for (QMdiSubWindow *w : children) {
            EXPECT_TRUE(viewport().contains(w->geometry())) << sideBySide;
            covered += long(w->width()) * w->height();
        }
        EXPECT_EQ(covered, long(viewport().width()) * viewport().height()) << sideBySide;
        EXPECT_EQ(children[2]->pos(), QPoint(0, 0)) << sideBySide;
        // Side by side the first column is half the width; one above another the first row half
        // the height.
        const QSize first = children[2]->size();
        EXPECT_EQ(sideBySide ? first.width() : first.height(),
                  sideBySide ? viewport().width() / 2 : viewport().height() / 2);
    }
}

TEST_F(Workspace, IconsLineUpAlongTheBottomAndTheOthersKeepClearOfThem)
{
    children[0]->showMinimized();
    children[1]->showMinimized();
    QApplication::processEvents();
    children[0]->move(300, 40); // a user moved one icon away
    arrangeIcons(area);
    const int bottom = viewport().bottom() + 1;
    EXPECT_EQ(children[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(children[1]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(std::min(children[0]->x(), children[1]->x()), 0);
    EXPECT_FALSE(children[0]->geometry().intersects(children[1]->geometry()));
    tileWindows(area, true);
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(children[i]->geometry().intersects(children[0]->geometry())) << i;
}

TEST_F(Workspace, DefaultPlacementOfAMaximisedChildIsItsRestoredRectangle)
{
    children[4]->showMaximized();
    QApplication::processEvents();
    placeAtDefault(area, *children[4], 1);
    EXPECT_TRUE(children[4]->isMaximized());
    children[4]->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(children[4]->geometry(), staggeredRect(viewport(), 1, staggerStep(*children[4])));
    EXPECT_TRUE(large(children[4]->geometry()));
}

} // namespace
} // namespace kx::ui
