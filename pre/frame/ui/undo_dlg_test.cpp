// The undo settings dialog run modally as the frame runs it: the interval is typed into an edit
// and OK takes it only as a whole number from 0 to 600; anything else is refused with the range
// message or the whole-number message, the edit keeps the focus and the dialog stays open.
#include "pre/frame/ui/undo_dlg.h"

#include "library/host/scripted_host.h"
#include "platform/testing/case_names.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/frame/undo_snapshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

struct IntervalCase
{
    const char *name;
    const char *typed;
    int accepted;        // the interval taken; -1: refused
    const char *message; // the box of a refusal
};

class UndoInterval : public ::testing::TestWithParam<IntervalCase>
{
protected:
    void SetUp() override { ASSERT_GT(pre::testing::loadPreStrings(), 0); }
    ScriptedHost host;
    HostScope scope{host};
};

TEST_P(UndoInterval, OkTakesAWholeNumberFromZeroToSixHundred)
{
    const IntervalCase &c = GetParam();
    UndoDlg dlg(nullptr, undomode::EveryStep, 60);
    ASSERT_EQ(dlg.intervalEdit()->text(), "60");
    host.boxAnswers = {id::Ok};
    bool stayedOpen = false;
    bool editFocused = false;
    QTimer::singleShot(0, &dlg, [&] {
        dlg.intervalEdit()->setText(QString::fromUtf8(c.typed));
        dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        stayedOpen = dlg.isVisible();
        editFocused = dlg.focusWidget() == dlg.intervalEdit();
        if (stayedOpen)
            dlg.reject();
    });
    const int result = dlg.exec();
    if (c.accepted >= 0) {
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dlg.interval(), c.accepted);
        EXPECT_TRUE(host.shown.empty());
        return;
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(editFocused);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, "box");
    EXPECT_EQ(host.shown[0].text, c.message);
    EXPECT_EQ(host.shown[0].caption, "Plumera Fenlo PreProcessor");
    EXPECT_EQ(host.shown[0].style, mb::Ok | mb::IconExclamation);
}

const char *const kRange = "0 から 600 までの整数を入力してください。";
const char *const kWhole = "正の整数を入力してください。";
const IntervalCase kIntervals[] = {
    {"Zero", "0", 0, nullptr},
    {"SixHundred", "600", 600, nullptr},
    {"BlanksAround", " 45 ", 45, nullptr},
    {"SixHundredAndOne", "601", -1, kRange},
    {"Negative", "-1", -1, kRange},
    {"FarTooLarge", "99999999999999999999", -1, kRange},
    {"Empty", "", -1, kWhole},
    {"Fraction", "1.5", -1, kWhole},
    {"Letters", "abc", -1, kWhole},
};
INSTANTIATE_TEST_SUITE_P(Typed, UndoInterval, ::testing::ValuesIn(kIntervals),
                         kx::testing_support::CaseName{});

TEST(UndoDialog, TheIntervalIsEditableOnlyWhileSnapshotsAreOn)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    UndoDlg dlg(nullptr, undomode::Off, 60);
    EXPECT_FALSE(dlg.intervalEdit()->isEnabled());
    dlg.findChild<QAbstractButton *>("1257")->click();
    EXPECT_TRUE(dlg.intervalEdit()->isEnabled());
    EXPECT_EQ(dlg.mode(), undomode::FirstStepOnly);
    dlg.findChild<QAbstractButton *>("1259")->click();
    EXPECT_FALSE(dlg.intervalEdit()->isEnabled());
}

} // namespace
} // namespace kx::pre::ui
