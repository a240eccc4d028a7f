// The distributed-load dialog's value cells take only numbers: letters typed into a cell beep and
// leave its value, so that OK keeps what the table shows instead of dropping the typed text.
#include "pre/load_editors/ui/load_dlgs.h"

#include "library/host/scripted_host.h"
#include "library/ui/testing/input_events.h"
#include "model/loads/load_ops.h"
#include "pre/core/testing/store_snapshot.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kx::pre::ui {
namespace {

// The distributed-load dialog over one straight segment, the same normal value at both ends.
class LoadDialogCells : public ::testing::Test
{
protected:
    void open(double normal)
    {
        testing::Line(d, testing::point(d, 0, 0), testing::point(d, 10, 0));
        model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
        l.values[0].value2 = l.values[1].value2 = normal;
        dialog = std::make_unique<C2DQLoad1Dlg>(nullptr, d, loadcmd::LinearLoadEdit(d, l));
        dialog->show();
    }

    ScriptedHost host;
    HostScope scope{host};
    model::ModelData d;
    std::unique_ptr<C2DQLoad1Dlg> dialog;
};

TEST_F(LoadDialogCells, LettersAreRefusedAsTheyAreTyped)
{
    open(5.0);
    C2DQLoad1Dlg &dlg = *dialog;
    QTableWidget *t = dlg.table();
    constexpr int kNormal = 4;
    t->setCurrentCell(0, kNormal);
    testing_input::typeIntoCell(*t, "abc");
    EXPECT_EQ(t->item(0, kNormal)->text(), "5.000");
    EXPECT_EQ(std::count_if(host.shown.begin(), host.shown.end(),
                            [](const auto &s) { return s.kind == "beep"; }),
              3);
    t->setCurrentCell(1, kNormal);
    testing_input::typeIntoCell(*t, "25");
    dlg.accept();
    ASSERT_EQ(dlg.edit().rows().size(), 2u);
    EXPECT_EQ(dlg.edit().rows()[0].value2, 5.0);
    EXPECT_EQ(dlg.edit().rows()[1].value2, 25.0);
}

// A typed cell shows its number as the others do at once, and keeps every digit typed.
TEST_F(LoadDialogCells, ATypedValueIsShownInTheCellsFormatAndKeptWhole)
{
    open(20.0);
    C2DQLoad1Dlg &dlg = *dialog;
    QTableWidget *t = dlg.table();
    constexpr int kNormal = 4;
    t->setCurrentCell(0, kNormal);
    testing_input::typeIntoCell(*t, "25");
    EXPECT_EQ(t->item(0, kNormal)->text(), "25.000");
    EXPECT_EQ(t->item(1, kNormal)->text(), "20.000");
    t->setCurrentCell(1, kNormal);
    testing_input::typeIntoCell(*t, "1.23456");
    EXPECT_EQ(t->item(1, kNormal)->text(), "1.235");
    dlg.accept();
    ASSERT_EQ(dlg.edit().rows().size(), 2u);
    EXPECT_EQ(dlg.edit().rows()[0].value2, 25.0);
    EXPECT_NEAR(dlg.edit().rows()[1].value2, 1.23456, 1e-12);
}

// The first column numbers the value points 1, 2, ... as whole numbers, also once a value was
// typed (it showed 1.000, 2.000, as a value would).
TEST_F(LoadDialogCells, PointsAreNumberedByWholeNumbers)
{
    open(5.0);
    QTableWidget *t = dialog->table();
    const auto numbers = [t] {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, 0)->text();
        return out;
    };
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
    t->setCurrentCell(0, 4);
    testing_input::typeIntoCell(*t, "7");
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
}

} // namespace
} // namespace kx::pre::ui
