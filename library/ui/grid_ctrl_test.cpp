// The list-box grid: a typed number character opens the keypad with it and the answer lands in
// the record; a spec with more columns than before is shown whole.
#include "library/ui/grid_ctrl.h"

#include "library/controls/keypad.h"
#include "library/host/scripted_host.h"
#include "library/ui/testing/input_events.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace testing_input;

class ScriptedListGrid : public CGrid
{
public:
    QString answer;
    char first = 0;
    int kind = 0;

protected:
    bool runKeypad(int k, const QString &, char c, QString &text) override
    {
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
    QObject::connect(&grid, &GridView::notified, [&](int code) { changed += code == 10; });
    grid.answer = "7.125";
    keyClicks(&grid, "7");
    EXPECT_EQ(grid.first, '7');
    EXPECT_EQ(grid.kind, keypad::Real);
    EXPECT_EQ(rows[0].rate, 7.125f);
    keyClick(&grid, Qt::Key_Right);
    grid.answer = "4000000000";
    keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.kind, keypad::Integer | keypad::NoSign);
    EXPECT_EQ(rows[0].count, 4000000000u);
    EXPECT_EQ(changed, 2);
    keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "(  1)    7.125 4000000000\r\n(  2)    0.250      2\r\n");
}

TEST(ListGrid, ReloadWithMoreColumnsShowsThemAll)
{
    int32_t one[1] = {5};
    CGrid grid;
    ASSERT_TRUE(grid.SetTable(one, 1, "4d", 0));
    int32_t three[3] = {1, 2, 3};
    ASSERT_TRUE(grid.SetTable(three, 1, "4d|4d|4d", 0));
    EXPECT_EQ(grid.model()->columnCount(), 3);
    EXPECT_GT(grid.columnWidth(2), 0);
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), "   3");
}

} // namespace
} // namespace kx
