// The editable grid as a user drives it: typing into a cell stores on Enter and discards on Esc,
// integers arrive exactly, a header click sorts, copy puts the grid's text on the clipboard and
// a paste of shuffled rows with a header lands each line in its own row.
#include "library/ui/grid_ex_ctrl.h"

#include "library/controls/keypad.h"
#include "library/grid/grid_clipboard.h"
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"

#include "library/ui/testing/input_events.h"
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace kx {
namespace {

using namespace testing_input;

// The record behind one grid row, reached through byte offsets: SetUp passes the offsetof of each
// member with a coltype of the same kind. Reordering members needs no other change, but changing a
// member's type means changing its coltype too.
struct Material
{
    int32_t count;
    float e;
    float nu;
};

// A grid whose keypad answers from a script.
class ScriptedGrid : public CGridEx
{
public:
    // The text runKeypad hands back; left empty it makes the keypad report Cancel.
    QString keypadAnswer;
    int keypadKind = 0;
    std::vector<std::unique_ptr<QMimeData>> dragged;

protected:
    // Keeps the offered data instead of starting a real drag. The unique_ptr takes ownership, so a
    // test can still read the offer after the mouse button is released.
    Qt::DropAction runDrag(QMimeData *data) override
    {
        dragged.emplace_back(data);
        return Qt::CopyAction;
    }
    bool runKeypad(int kind, const QString &, QString &text) override
    {
        keypadKind = kind;
        text = keypadAnswer;
        return !keypadAnswer.isEmpty();
    }
};

// The grid is declared last, so it is built after the host and settings scopes and destroyed
// before them. Its destructor therefore still finds both in place.
class GridExWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The numbers after the offset are the width in characters and the decimals: 8 and 1 show
        // 100.f as "   100.0". The End entry carries the size of a whole record instead of a
        // member's offset.
        grid.SetColumns({{coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
                         {coltype::Long, offsetof(Material, count), 10, 0, 0, 0, "Count"},
                         {coltype::Float, offsetof(Material, e), 8, 1, 0, 0, "E"},
                         {coltype::Float, offsetof(Material, nu), 6, 2, 0, 0, "Nu"},
                         {coltype::End, sizeof(Material), 0, 0, 0, 0, ""}});
        // With copy false the grid works on this array itself, so the tests read stored values
        // straight from rows.
        grid.SetData(rows, 3, false);
        grid.resize(500, 200);
        grid.show();
        QApplication::processEvents();
    }
    // Types into the current cell of a row and ends with a key.
    void typeIntoCell(int row, int column, const QString &text, Qt::Key end)
    {
        grid.SelectRow(row, column);
        // The first character goes to the grid, which opens the editor with it; the rest must go
        // to the editor. For "250.5" the grid gets "2" and the editor "50.5".
        keyClicks(&grid, text.left(1));
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the lines
        // below from using a null editor.
        ASSERT_TRUE(grid.editor());
        keyClicks(grid.editor(), text.mid(1));
        keyClick(grid.editor(), end);
        QApplication::processEvents();
    }

    // Nu falls while the other two members rise, so sorting by Nu turns the record order around
    // and cannot be mistaken for no sort at all.
    Material rows[3] = {{1, 100.f, 0.3f}, {2, 200.f, 0.25f}, {3, 300.f, 0.2f}};
    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedGrid grid;
};

TEST_F(GridExWidget, EnterStoresTheTypedValue)
{
    // 250.5 has an exact float form, so the equality check needs no tolerance.
    typeIntoCell(1, 2, "250.5", Qt::Key_Return);
    EXPECT_EQ(rows[1].e, 250.5f);
    EXPECT_FALSE(grid.editor());
}

TEST_F(GridExWidget, EscapeDiscardsTheTypedValue)
{
    typeIntoCell(1, 2, "999", Qt::Key_Escape);
    EXPECT_EQ(rows[1].e, 200.f);
    EXPECT_FALSE(grid.editor());
}

TEST_F(GridExWidget, IntegerCellsTakeIntegersExactly)
{
    // The largest int32_t. A detour through float would round it up to 2147483648, which no longer
    // fits.
    typeIntoCell(0, 1, "2147483647", Qt::Key_Return);
    EXPECT_EQ(rows[0].count, 2147483647);
    // 2^24 + 1, the first whole number a float cannot hold; it would come back as 16777216. This
    // case also ends with the numeric pad's Enter, a different Qt key from Return.
    typeIntoCell(2, 1, "16777217", Qt::Key_Enter);
    EXPECT_EQ(rows[2].count, 16777217);
}

// The "4" typed into the grid opens the editor, then an input method commits a full-width 2. The
// stored 42 shows that the wide digit was taken as a plain one and appended.
TEST_F(GridExWidget, FullWidthInputInACellIsStoredAsItsNumber)
{
    grid.SelectRow(0, 1);
    keyClicks(&grid, "4");
    ASSERT_TRUE(grid.editor());
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8("２"));
    QApplication::sendEvent(grid.editor(), &event);
    keyClick(grid.editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(rows[0].count, 42);
}

TEST_F(GridExWidget, DoubleClickEditsThroughTheKeypad)
{
    grid.keypadAnswer = "7";
    // visualRect gives viewport coordinates, so the double click has to be sent to the viewport
    // and not to the grid.
    const QRect cell = grid.visualRect(grid.model()->index(2, 1));
    mouseDClick(grid.viewport(), cell.center());
    EXPECT_EQ(grid.keypadKind, keypad::Integer);
    EXPECT_EQ(rows[2].count, 7);
}

TEST_F(GridExWidget, HeaderClickSortsAndSecondClickReverses)
{
    QHeaderView *header = grid.horizontalHeader();
    // The middle of the Nu header, away from the section edges where a press would resize the
    // column.
    const QPoint nu(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, 5);
    mouseClick(header->viewport(), nu);
    // Ascending Nu puts 0.20 first, which is record 2. The row number cell then shows 3, the
    // record's own number, not its place on the screen. The second click brings 0.30, record 0,
    // back to the top.
    EXPECT_EQ(grid.core().recordOfRow(0), 2);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), "  3");
    mouseClick(header->viewport(), nu);
    EXPECT_EQ(grid.core().recordOfRow(0), 0);
}

TEST_F(GridExWidget, CopyPutsTheTableTextOnTheClipboard)
{
    grid.core().SetStyle(gxstyle::Default | gxstyle::Comma);
    keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Cells keep their padding to the column width, so the count 1 takes ten characters before the
    // comma, and the captions are padded in the same way.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              " No,     Count,       E,    Nu\r\n"
              "  1,         1,   100.0,  0.30\r\n"
              "  2,         2,   200.0,  0.25\r\n"
              "  3,         3,   300.0,  0.20\r\n");
}

TEST_F(GridExWidget, PasteOfShuffledRowsWithHeaderLandsInTheirRows)
{
    // The first field of each line names the row it belongs to: the line starting with 3 fills
    // rows[2] and the one starting with 1 fills rows[0]. Row 2 is not in the text and must keep
    // its count of 2.
    QApplication::clipboard()->setText(
        "No\tCount\tE\tNu\r\n3\t30\t33.5\t0.33\r\n1\t10\t11.5\t0.11\r\n");
    keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rows[0].count, 10);
    EXPECT_EQ(rows[0].e, 11.5f);
    EXPECT_EQ(rows[1].count, 2);
    EXPECT_EQ(rows[2].count, 30);
    EXPECT_EQ(rows[2].nu, 0.33f);
}

TEST_F(GridExWidget, VAloneNeverPastesOverRows)
{
    // This line would set the first record's count to 99 if a plain V were taken for Ctrl+V.
    QApplication::clipboard()->setText("1\t99\t9\t0.9\r\n");
    grid.SelectRow(0, 1);
    keyClick(&grid, Qt::Key_V);
    // The test accepts either outcome of the key, editor or no editor; Esc drops any typed text so
    // that only a paste could change the row.
    if (grid.editor())
        keyClick(grid.editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(rows[0].count, 1);
}

TEST_F(GridExWidget, ColumnLayoutIsKeptInTheSettings)
{
    {
        // The inner scope destroys the first grid before the second is made, and nothing here
        // calls saveColumnInfo, so the layout must reach the settings without being asked for.
        ScriptedGrid first;
        first.SetColumns({{coltype::Float, 0, 8, 1, 0, 0, "E"}, {coltype::End, 4, 0, 0, 0, 0, ""}});
        first.SetColumnInfoKey("Materials");
        GridColumnDesc d = first.core().GetColumn(0);
        d.precision = 4;
        first.core().SetColumn(0, d);
        first.setColumnWidth(0, 123);
    }
    ScriptedGrid second;
    second.SetColumns({{coltype::Float, 0, 8, 1, 0, 0, "E"}, {coltype::End, 4, 0, 0, 0, 0, ""}});
    // The columns must be set first, because loading lays the saved values over them: precision 1
    // from the descriptor becomes the saved 4.
    second.SetColumnInfoKey("Materials");
    EXPECT_EQ(second.core().GetColumn(0).precision, 4);
    EXPECT_EQ(second.columnWidth(0), 123);
}

TEST_F(GridExWidget, CopyOffersThePictureUnlessTheStyleLeavesItOut)
{
    struct Case
    {
        unsigned style;
        bool picture;
        bool header;
    };
    // The styles cover a picture with a heading row, a picture without one, and text alone.
    for (const Case &c : {Case{gxstyle::CopyHeader | gxstyle::Comma, true, true},
                          Case{gxstyle::Tab, true, false}, Case{gxstyle::Default, false, true}}) {
        SCOPED_TRACE(c.style);
        grid.core().SetStyle(c.style);
        // Emptied for each case, so that a picture left by the case before cannot satisfy the
        // checks.
        QApplication::clipboard()->clear();
        ASSERT_TRUE(grid.CopyToClipboard());
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->text().toStdString(), BuildClipboardText(grid.core()));
        EXPECT_EQ(data->hasFormat("image/svg+xml"), c.picture);
        EXPECT_EQ(data->hasImage(), c.picture);
        if (!c.picture)
            continue;
        // The picture is the table drawn as one printed page: the view's widths and row height.
        const QString svg = QString::fromUtf8(data->data("image/svg+xml"));
        EXPECT_TRUE(svg.contains("300.0")) << svg.left(400).toStdString();
        EXPECT_TRUE(svg.contains("0.25"));
        EXPECT_EQ(svg.contains(">Count<"), c.header);
        const QImage image = qvariant_cast<QImage>(data->imageData());
        int width = 0;
        for (int col = 0; col < 4; ++col)
            width += grid.columnWidth(col);
        const int rowHeight = grid.verticalHeader()->defaultSectionSize();
        EXPECT_EQ(image.width(), width);
        // Three records make three row heights, or four with the heading row.
        EXPECT_EQ(image.height(), (3 + (c.header ? 1 : 0)) * rowHeight);
        // Text is drawn in black on white.
        bool dark = false;
        for (int y = 0; y < image.height() && !dark; ++y)
            for (int x = 0; x < image.width() && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 64;
        EXPECT_TRUE(dark);
    }
}

TEST_F(GridExWidget, EmptyGridCopiesNothing)
{
    grid.SetData(nullptr, 0, false);
    // The clipboard is filled first to show that a refused copy leaves its content alone, not
    // merely that it returns false.
    QApplication::clipboard()->setText("kept");
    EXPECT_FALSE(grid.CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(GridExWidget, DraggingRowsOffersTheCopyAndAClickDoesNot)
{
    grid.core().SetStyle(gxstyle::CopyHeader | gxstyle::Quote | gxstyle::Comma);
    const QPoint at = grid.visualRect(grid.model()->index(1, 2)).center();
    // A press and release on one spot stays below the drag distance, so no data may be offered.
    mouseClick(grid.viewport(), at);
    EXPECT_TRUE(grid.dragged.empty());
    mouse(grid.viewport(), QEvent::MouseButtonPress, at);
    const QPoint to = at + QPoint(0, 3 * QApplication::startDragDistance());
    // Built by hand because a move has to report the left button as still held, while no button
    // changed in the event itself.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid.viewport()->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    mouse(grid.viewport(), QEvent::MouseButtonRelease, to);
    ASSERT_EQ(grid.dragged.size(), 1u);
    const QMimeData &data = *grid.dragged[0];
    // The offer is the whole table, although the drag began on a single row, and the quotes
    // enclose the padding as well.
    EXPECT_EQ(data.text().toStdString(), "\" No\",\"     Count\",\"       E\",\"    Nu\"\r\n"
                                         "\"  1\",\"         1\",\"   100.0\",\"  0.30\"\r\n"
                                         "\"  2\",\"         2\",\"   200.0\",\"  0.25\"\r\n"
                                         "\"  3\",\"         3\",\"   300.0\",\"  0.20\"\r\n");
    EXPECT_TRUE(data.hasFormat("image/svg+xml"));
    // Dragging never changed the rows it offered.
    EXPECT_EQ(rows[1].e, 200.f);
}

} // namespace
} // namespace kx
