// The list-box grid: a typed number character opens the keypad with it and the answer lands in
// the record; a spec with more columns than before is shown whole.
#include "library/ui/grid_ctrl.h"

#include "library/controls/keypad.h"
#include "library/host/scripted_host.h"
#include "library/ui/testing/input_events.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

using namespace testing_input;

// Replaces the two modal steps, the keypad and the drag, with versions that return at once and
// record what they were given.
class ScriptedListGrid : public CGrid
{
public:
    QString answer;
    char first = 0;
    int kind = 0;
    int keypads = 0;
    std::vector<QString> dragged; // the text of every drag

protected:
    Qt::DropAction runDrag(QMimeData *data) override
    {
        dragged.push_back(data->text());
        // The override owns the data it receives, so the text is copied out before the deletion.
        delete data;
        return Qt::CopyAction;
    }
    bool runKeypad(int k, const QString &, char c, QString &text) override
    {
        ++keypads;
        kind = k;
        first = c;
        text = answer;
        return true;
    }
};

TEST(ListGrid, TypedCharacterOpensTheKeypadAndStores)
{
    struct Inc
    {
        float rate;
        uint32_t count;
    } rows[2] = {{0.5f, 1}, {0.25f, 2}};
    ScriptedListGrid grid;
    ASSERT_TRUE(grid.SetTable(rows, 2, "3n|8.3f|6u", gridstyle::InPlace));
    grid.show();
    int changed = 0;
    // Code 10 is the cell-changed notification that editCell sends after storing a value.
    QObject::connect(&grid, &GridView::notified, [&](int code) { changed += code == 10; });
    grid.answer = "7.125";
    keyClicks(&grid, "7");
    EXPECT_EQ(grid.first, '7');
    EXPECT_EQ(grid.kind, keypad::Real);
    // The answer is written straight into the caller's array, not into a copy.
    EXPECT_EQ(rows[0].rate, 7.125f);
    keyClick(&grid, Qt::Key_Right);
    // This value is above 2147483647, the largest signed 32-bit number, so it is stored properly
    // only if the column is treated as unsigned.
    grid.answer = "4000000000";
    keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.kind, keypad::Integer | keypad::NoSign);
    EXPECT_EQ(rows[0].count, 4000000000u);
    EXPECT_EQ(changed, 2);
    keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Widths are minimums: the ten digits of 4000000000 run past the 6 of "6u", while 2 is padded
    // to six places. One blank separates the columns.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "(  1)    7.125 4000000000\r\n(  2)    0.250      2\r\n");
}

TEST(ListGrid, ReloadWithMoreColumnsShowsThemAll)
{
    int32_t one[1] = {5};
    CGrid grid;
    ASSERT_TRUE(grid.SetTable(one, 1, "4d", 0));
    int32_t three[3] = {1, 2, 3};
    // The measured column count goes from 1 to 3 here, which makes SetTable measure again; without
    // that the new columns could stay without a proper width.
    ASSERT_TRUE(grid.SetTable(three, 1, "4d|4d|4d", 0));
    EXPECT_EQ(grid.model()->columnCount(), 3);
    EXPECT_GT(grid.columnWidth(2), 0);
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), "   3");
}

// A grid of 30 float rows, 5 rows high, shown.
class ListGridStyles : public ::testing::Test
{
protected:
    void show(unsigned style)
    {
        for (int i = 0; i < 30; ++i)
            values[i] = static_cast<float>(i);
        ASSERT_TRUE(grid.SetTable(values, 30, "3n|8.2f", style | gridstyle::InPlace));
        // The height allows for the header and five rows; the 8 extra pixels leave room for the
        // frame without adding a sixth whole row.
        grid.resize(300, grid.horizontalHeader()->height() + 5 * grid.rowHeight(0) + 8);
        grid.show();
        QApplication::processEvents();
    }
    QColor pixelOf(int row, int column)
    {
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        // A point near the corner shows the cell's background rather than its text.
        return image.pixelColor(cell.left() + 3, cell.top() + 3);
    }

    float values[30];
    ScriptedListGrid grid;
};

TEST_F(ListGridStyles, NoCursorScrollsWithTheKeysAndNeverEdits)
{
    show(gridstyle::NoCursor);
    const QModelIndex before = grid.currentIndex();
    keyClick(&grid, Qt::Key_Down);
    keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 2);
    EXPECT_EQ(grid.currentIndex(), before);
    // A page is five rows but only two lie above, so the scroll stops at 0.
    keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
    // Typing, Space and a double click are the three ways to the keypad, and each must be closed
    // under NoCursor.
    keyClicks(&grid, "7");
    keyClick(&grid, Qt::Key_Space);
    mouseDClick(grid.viewport(), grid.visualRect(grid.model()->index(1, 1)).center());
    EXPECT_EQ(grid.keypads, 0);
    EXPECT_EQ(values[0], 0.0f);
    // No cell is ever drawn as the cursor.
    grid.setFocus();
    EXPECT_NE(pixelOf(grid.currentIndex().row(), 1), grid.palette().color(QPalette::Highlight));
}

TEST_F(ListGridStyles, RowSelectionMarksWholeRowsAndNeverEdits)
{
    show(gridstyle::RowSelect);
    mouseClick(grid.viewport(), grid.visualRect(grid.model()->index(2, 1)).center());
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2));
    keyClicks(&grid, "7");
    mouseDClick(grid.viewport(), grid.visualRect(grid.model()->index(2, 1)).center());
    EXPECT_EQ(grid.keypads, 0);
    // The whole row is highlighted, whatever has the focus.
    grid.clearFocus();
    QApplication::processEvents();
    // The active colour group is expected although the focus is gone, because the delegate marks
    // highlighted cells as active.
    const QColor highlight = grid.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(pixelOf(2, 0), highlight);
    EXPECT_EQ(pixelOf(2, 1), highlight);
    EXPECT_NE(pixelOf(3, 1), highlight);
}

TEST_F(ListGridStyles, CellCursorMovesByKeysAndOnlyToEditableColumns)
{
    show(0);
    int moved = 0;
    QObject::connect(&grid, &GridView::notified, [&](int code) { moved += code == 1; });
    // Column 0 holds the row numbers and is not editable, so the cursor starts in column 1.
    ASSERT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    // Starting from row 0, each key moves one row and sends code 1. With five rows in view, row 6
    // becomes visible when rows 2 to 6 are shown, hence a top row of 2.
    for (int i = 0; i < 6; ++i)
        keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex().row(), 6);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 2); // row 6 is the last row in view
    EXPECT_EQ(moved, 6);
    // A click on the row number column leaves the cursor where it was.
    mouseClick(grid.viewport(), grid.visualRect(grid.model()->index(4, 0)).center());
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(6, 1));
    mouseClick(grid.viewport(), grid.visualRect(grid.model()->index(4, 1)).center());
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(4, 1));
}

TEST_F(ListGridStyles, DraggingRowsOffersTheCopyTextAndAClickDoesNot)
{
    show(gridstyle::SepComma);
    const QPoint at = grid.visualRect(grid.model()->index(1, 1)).center();
    // A press and release at one point must not count as a drag.
    mouseClick(grid.viewport(), at);
    EXPECT_TRUE(grid.dragged.empty());
    mouse(grid.viewport(), QEvent::MouseButtonPress, at);
    // A move event names no button of its own; the held left button appears only in the button
    // state. The 30 pixels exceed Qt's default drag distance.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 0)),
                     grid.viewport()->mapToGlobal(QPointF(at + QPoint(30, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    mouse(grid.viewport(), QEvent::MouseButtonRelease, at);
    ASSERT_EQ(grid.dragged.size(), 1u);
    EXPECT_EQ(grid.dragged[0].toStdString(), grid.core().copyText());
    // The drag began on the second row, yet the text starts with the first: the whole table is
    // offered.
    EXPECT_TRUE(grid.dragged[0].startsWith("(  1),    0.00\r\n(  2),    1.00\r\n"));
}

} // namespace
} // namespace kx
