// Typing into a number cell of a table: the characters that cannot make a number are refused as
// they are typed, each with a beep, and the cell keeps what was there or what was typed rightly.
// Typing over a cell starts a new value: digits after a refused first character are never added
// to the old one.
#include "library/ui/number_cell_delegate.h"

#include "library/controls/number_filters.h"
#include "library/host/scripted_host.h"
#include "library/ui/testing/input_events.h"
#include "platform/testing/case_names.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace kx {
namespace {

using kx::testing_support::operator<<;

struct TypedCase
{
    const char *name;
    bool integer; // an integer cell, else a real one
    const char *shown;
    const char *typed;
    const char *kept; // the cell's text after Enter
    int beeps;
};
class NumberCell : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(NumberCell, RefusesWhatCannotMakeANumberAsItIsTyped)
{
    ScriptedHost host;
    HostScope scope{host};
    QTableWidget t(1, 1);
    t.setEditTriggers(QAbstractItemView::AnyKeyPressed);
    t.setItemDelegate(GetParam().integer ? new NumberCellDelegate(&t, IsIntegerText)
                                         : new NumberCellDelegate(&t));
    t.setItem(0, 0, new QTableWidgetItem(GetParam().shown));
    t.setCurrentCell(0, 0);
    t.show();
    testing_input::typeIntoCell(t, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(t.item(0, 0)->text().toStdString(), GetParam().kept);
    EXPECT_EQ(std::count_if(host.shown.begin(), host.shown.end(),
                            [](const auto &s) { return s.kind == "beep"; }),
              GetParam().beeps);
}
INSTANTIATE_TEST_SUITE_P(
    Typed, NumberCell,
    ::testing::Values(TypedCase{"letters_keep_the_value", false, "12.000", "abc", "12.000", 3},
                      TypedCase{"a_real_number", false, "12.000", "-1.5e3", "-1.5e3", 0},
                      TypedCase{"a_letter_among_digits", false, "12.000", "4x2", "42", 1},
                      TypedCase{"a_point_in_an_integer_cell", true, "12", "7.5", "75", 1},
                      TypedCase{"a_refused_letter_then_a_digit", false, "20.000", "x5", "5", 1},
                      TypedCase{"a_refused_blank_then_a_digit", false, "20.000", " 7", "7", 1},
                      TypedCase{"a_refused_letter_alone", false, "20.000", "a", "20.000", 1},
                      TypedCase{"a_minus_sign_first", false, "0.000", "-3", "-3", 0},
                      TypedCase{"a_refused_letter_in_an_integer_cell", true, "12", "x5", "5", 1}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx
